// A small X client for the window tests: shows a window with the title given on the
// command line, sets _NET_WM_PID, and appends one line per event it receives to a file:
// "mapped", "focus", "down NAME", "up NAME" (NAME is the key's unshifted keysym),
// "press N", "release N". Ends on SIGTERM or after the given number of seconds.
//
//   key_recorder TITLE FILE [SECONDS]
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: key_recorder TITLE FILE [SECONDS]\n");
        return 2;
    }
    const std::string title = argv[1];
    const int seconds = argc > 3 ? std::atoi(argv[3]) : 30;
    std::FILE* out = std::fopen(argv[2], "a");
    if (out == nullptr) return 1;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;

    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 50, 50, 240, 120, 1,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    const long pid = static_cast<long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window,
                 KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | FocusChangeMask |
                     StructureNotifyMask);
    XMapWindow(display, window);
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            switch (event.type) {
                case MapNotify: std::fprintf(out, "mapped\n"); break;
                case FocusIn: std::fprintf(out, "focus\n"); break;
                case KeyPress:
                case KeyRelease: {
                    const KeySym symbol =
                        XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
                    const char* name = XKeysymToString(symbol);
                    std::fprintf(out, "%s %s\n", event.type == KeyPress ? "down" : "up", name ? name : "?");
                    break;
                }
                case ButtonPress: std::fprintf(out, "press %u\n", event.xbutton.button); break;
                case ButtonRelease: std::fprintf(out, "release %u\n", event.xbutton.button); break;
                default: break;
            }
            std::fflush(out);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 50000};
        select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    XCloseDisplay(display);
    std::fclose(out);
    return 0;
}
