// A stand-in for the emulator in the end-to-end tests: an X program that shows a window
// titled "VICE: <first argument>" and appends what happened to the log file named by
// QUILLMAR_STAND_IN_LOG, one line per fact, each line starting with its process id:
//
//   <pid> start <ms>             wall-clock milliseconds since the epoch
//   <pid> arg <i> <hex>          every argument, its bytes in hex ("-" when empty)
//   <pid> cwd <hex>
//   <pid> window <ms>            the window is mapped
//   <pid> key <keysym> <ms>      a key press the window received
//   <pid> end <ms> <why>         SIGTERM, or "timeout" after two minutes on its own
//   <pid> grandchild <pid>       QUILLMAR_STAND_IN_GRANDCHILD: a process it double-forked
//   <pid> flooded                QUILLMAR_STAND_IN_FLOOD: that many bytes written to each stream
//
// Each line is written with one write() to a file opened for appending, so the lines of
// several stand-ins never mix. Like VICE it also talks on stdout and stderr, and with
// QUILLMAR_STAND_IN_NO_WINDOW set it never shows its window. Misbehaving on request:
// QUILLMAR_STAND_IN_IGNORE_TERM ignores SIGTERM (so does the grandchild then), the
// grandchild sleeps two minutes, outside the stand-in's watch.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int logFd = -1;
int stopPipe[2] = {-1, -1};

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Arguments and the folder are logged as hex, so any byte survives the line format.
std::string hex(const std::string& text) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "-" : out;
}

void logLine(const std::string& text, pid_t as = ::getpid()) {
    const std::string line = std::to_string(as) + ' ' + text + '\n';
    if (logFd >= 0) {
        [[maybe_unused]] const auto n = ::write(logFd, line.data(), line.size());
    }
}

extern "C" void onTerm(int) {
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(stopPipe[1], &byte, 1);
}

}  // namespace

// A process whose parent has ended at once, so that nothing of the stand-in waits for it.
void doubleFork() {
    const pid_t self = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        if (::fork() == 0) {
            logLine("grandchild " + std::to_string(::getpid()), self);
            ::sleep(120);
        }
        ::_exit(0);
    }
    if (child > 0) ::waitpid(child, nullptr, 0);
}

void flood(int fd, char c, long long bytes) {
    const std::string chunk(65536, c);
    while (bytes > 0) {
        const ssize_t n = ::write(fd, chunk.data(), static_cast<std::size_t>(std::min<long long>(bytes, 65536)));
        if (n <= 0) return;
        bytes -= n;
    }
}

int main(int argc, char** argv) {
    if (const char* path = std::getenv("QUILLMAR_STAND_IN_LOG")) {
        logFd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    logLine("start " + std::to_string(nowMs()));
    if (std::getenv("QUILLMAR_STAND_IN_IGNORE_TERM")) std::signal(SIGTERM, SIG_IGN);
    if (std::getenv("QUILLMAR_STAND_IN_GRANDCHILD")) doubleFork();
    std::printf("stand-in: starting\n");
    std::fflush(stdout);
    std::fprintf(stderr, "stand-in: a warning\n");
    if (const char* bytes = std::getenv("QUILLMAR_STAND_IN_FLOOD")) {
        flood(1, 'o', std::atoll(bytes));
        flood(2, 'e', std::atoll(bytes));
        logLine("flooded");
    }
    for (int i = 0; i < argc; ++i) logLine("arg " + std::to_string(i) + ' ' + hex(argv[i]));
    char cwd[4096];
    logLine(std::string("cwd ") + (::getcwd(cwd, sizeof cwd) ? hex(cwd) : "?"));

    if (::pipe(stopPipe) != 0) return 1;
    if (!std::getenv("QUILLMAR_STAND_IN_IGNORE_TERM")) std::signal(SIGTERM, onTerm);

    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        logLine("end " + std::to_string(nowMs()) + " no-display");
        return 1;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 320, 200, 0,
                                              BlackPixel(display, screen), BlackPixel(display, screen));
    const std::string title = std::string("VICE: ") + (argc > 1 ? argv[1] : "");
    XStoreName(display, window, title.c_str());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    const long pid = ::getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    if (!std::getenv("QUILLMAR_STAND_IN_NO_WINDOW")) XMapWindow(display, window);
    XFlush(display);

    const long long deadline = nowMs() + 120'000;
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) {
                logLine("window " + std::to_string(nowMs()));
            } else if (event.type == KeyPress) {
                const KeySym sym = XLookupKeysym(&event.xkey, 0);
                const char* name = XKeysymToString(sym);
                logLine(std::string("key ") + (name ? name : "?") + ' ' + std::to_string(nowMs()));
            }
        }
        const long long left = deadline - nowMs();
        if (left <= 0) {
            logLine("end " + std::to_string(nowMs()) + " timeout");
            break;
        }
        if (::poll(fds, 2, static_cast<int>(left)) > 0 && (fds[1].revents & POLLIN)) {
            logLine("end " + std::to_string(nowMs()) + " SIGTERM");
            break;
        }
    }
    XCloseDisplay(display);
    return 0;
}
