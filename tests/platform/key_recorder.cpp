// A small X client for the window tests: shows a window with the title given on the
// command line, sets _NET_WM_PID, and appends one line per event it receives to a file:
// "mapped", "focus", "down NAME", "up NAME" (NAME is the key's unshifted keysym),
// "keysym NAME" (the keysym of the press with the modifiers and locks in effect),
// "press N", "release N". Ends on SIGTERM or after the given number of seconds.
// With DIALOG it also shows a smaller dialog window of that title, transient for the
// first, which logs "dialog down NAME" for the keys it gets and "dialog closed" when asked
// to close (WM_DELETE_WINDOW), and then goes.
//
//   key_recorder TITLE FILE [SECONDS [DIALOG]]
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
    const long pid = static_cast<long>(getpid());
    const Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    const auto makeWindow = [&](const std::string& name, int width, int height) {
        const Window w = XCreateSimpleWindow(display, RootWindow(display, screen), 50, 50, width, height, 1,
                                             BlackPixel(display, screen), WhitePixel(display, screen));
        XStoreName(display, w, name.c_str());
        XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.data()), static_cast<int>(name.size()));
        XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        XWMHints hints{};
        hints.flags = InputHint;
        hints.input = True;
        XSetWMHints(display, w, &hints);
        XSetWMProtocols(display, w, const_cast<Atom*>(&deleteWindow), 1);
        XSelectInput(display, w,
                     KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | FocusChangeMask |
                         StructureNotifyMask);
        return w;
    };
    const Window window = makeWindow(title, 240, 120);
    XMapWindow(display, window);
    Window dialog = None;
    if (argc > 4) {
        dialog = makeWindow(argv[4], 120, 60);
        XSetTransientForHint(display, dialog, window);
        const Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        XChangeProperty(display, dialog, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&dialogType), 1);
        XMapRaised(display, dialog);
    }
    XFlush(display);

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const int fd = ConnectionNumber(display);
    while (std::chrono::steady_clock::now() < deadline) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            const bool inDialog = dialog != None && event.xany.window == dialog;
            switch (event.type) {
                case MapNotify:
                    if (!inDialog) std::fprintf(out, "mapped\n");
                    break;
                case FocusIn:
                    if (!inDialog) std::fprintf(out, "focus\n");
                    break;
                case ClientMessage:
                    if (inDialog && static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) {
                        std::fprintf(out, "dialog closed\n");
                        XDestroyWindow(display, dialog);
                        dialog = None;
                    }
                    break;
                case KeyPress:
                case KeyRelease: {
                    const KeySym symbol =
                        XkbKeycodeToKeysym(display, static_cast<KeyCode>(event.xkey.keycode), 0, 0);
                    const char* name = XKeysymToString(symbol);
                    std::fprintf(out, "%s%s %s\n", inDialog ? "dialog " : "", event.type == KeyPress ? "down" : "up",
                                 name ? name : "?");
                    if (event.type == KeyPress && !inDialog) {
                        KeySym actual = NoSymbol;
                        char text[8];
                        XLookupString(&event.xkey, text, sizeof text, &actual, nullptr);
                        const char* actualName = XKeysymToString(actual);
                        std::fprintf(out, "keysym %s\n", actualName ? actualName : "?");
                    }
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
