// A connection to the X display and the window-manager conventions (EWMH) both X11
// backends use. X errors on our connections (a window that vanished between two
// requests) are ignored instead of ending the program.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>


namespace quillmar::x11 {

class DisplayConnection {
public:
    // Opens $DISPLAY; check ok() (and error() for why not).
    DisplayConnection();
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    bool ok() const { return display_ != nullptr; }
    const std::string& error() const { return error_; }
    Display* display() const { return display_; }
    Window root() const;
    Atom atom(const char* name) const;

    // Client windows in stacking order, topmost first, at most `limit`:
    // _NET_CLIENT_LIST_STACKING, or the shown windows of the window tree when no window
    // manager keeps that list.
    std::vector<Window> topLevelWindows(std::size_t limit) const;
    // _NET_WM_NAME, else WM_NAME; raw bytes, at most `limit` of them.
    std::string windowTitle(Window window, std::size_t limit) const;
    std::optional<std::int64_t> windowProcessId(Window window) const;
    // WM_TRANSIENT_FOR set, or _NET_WM_WINDOW_TYPE dialog or utility.
    bool isDialog(Window window) const;
    // WM_CLASS: instance name and class name.
    std::pair<std::string, std::string> windowClass(Window window) const;
    std::uint64_t windowArea(Window window) const;
    // WM_DELETE_WINDOW when the window takes it, else _NET_CLOSE_WINDOW; waits briefly for
    // the window to go.
    void close(Window window) const;
    // Through the window manager (_NET_ACTIVE_WINDOW), then input focus if the window
    // manager did not give it; waits briefly for the focus to arrive. True when it has it.
    bool activate(Window window) const;
    bool hasFocus(Window window) const;
    // Asks the window manager to maximise the window (_NET_WM_STATE).
    void maximize(Window window) const;

private:
    std::optional<std::vector<unsigned long>> cardinalList(Window window, Atom property, Atom type) const;
    bool windowManagerSupports(Atom hint) const;
    void sendWindowManagerMessage(Window window, Atom type, long a, long b, long c) const;
    Window clientOf(Window frame, int depth) const;

    Display* display_ = nullptr;
    std::string error_;
};

}  // namespace quillmar::x11
