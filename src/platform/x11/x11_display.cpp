/*
 * Finds, describes, focuses, maximizes and closes other programs' windows over one Xlib
 * connection. The constructor either opens and registers the display or leaves it null with an
 * error text; the other methods use it unchecked, so they need an open connection. Registered
 * displays share a process-wide error handler that drops their errors, so a window that vanishes
 * midway shows up as a failed call instead of ending the process. Requests to the window manager
 * are messages to the root window, and activate and close then poll for the effect.
 */
#include "platform/x11/x11_display.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace quillmar::x11 {

namespace {

using namespace std::chrono_literals;

// With the 10 ms pause below, a wait makes about 50 checks at most.
constexpr auto kFocusWait = 500ms;
constexpr auto kFocusPoll = 10ms;
constexpr long kSourcePager = 2;  // EWMH source indication: a pager, which window managers obey
// The _NET_WM_STATE action: 0 removes a state, 1 adds it, 2 toggles it.
constexpr long kStateAdd = 1;

// Xlib's error handler is process-wide: ignore errors on our own connections, pass the
// others on to whatever handler was there before.
std::mutex gErrorMutex;
// This list and the previous handler are guarded by gErrorMutex, since connections may open and
// close on several threads.
std::vector<Display*> gOurDisplays;
XErrorHandler gPreviousHandler = nullptr;

int onXError(Display* display, XErrorEvent* event) {
    XErrorHandler previous = nullptr;
    {
        // The lock covers only the lookup; the earlier handler runs after it is released and so
        // cannot deadlock on it.
        std::lock_guard lock(gErrorMutex);
        if (std::find(gOurDisplays.begin(), gOurDisplays.end(), display) != gOurDisplays.end()) return 0;
        previous = gPreviousHandler;
    }
    return previous ? previous(display, event) : 0;
}

void registerDisplay(Display* display) {
    static std::once_flag installed;
    // Installed once per process: a second call would get onXError back as its own previous
    // handler, and a foreign error would then recurse without end.
    std::call_once(installed, [] {
        // Held while installing, so an error that arrives in between waits until the previous
        // handler is stored.
        std::lock_guard lock(gErrorMutex);
        gPreviousHandler = XSetErrorHandler(onXError);
    });
    std::lock_guard lock(gErrorMutex);
    gOurDisplays.push_back(display);
}

void unregisterDisplay(Display* display) {
    std::lock_guard lock(gErrorMutex);
    gOurDisplays.erase(std::remove(gOurDisplays.begin(), gOurDisplays.end(), display), gOurDisplays.end());
}

// Xlib's memory must go back through XFree, not delete.
struct XFreeDeleter {
    void operator()(void* p) const {
        if (p) XFree(p);
    }
};

}  // namespace

DisplayConnection::DisplayConnection() {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') {
        error_ = "no X display (DISPLAY is not set)";
        return;
    }
    {
        // Connecting reads the X authority file through a static buffer of libXau.
        static std::mutex openMutex;
        std::lock_guard lock(openMutex);
        // Null makes Xlib read DISPLAY itself; the name fetched above serves only the check and
        // the error text.
        display_ = XOpenDisplay(nullptr);
    }
    if (display_ == nullptr) {
        error_ = std::string("cannot open X display ") + name;
        return;
    }
    registerDisplay(display_);
}

DisplayConnection::~DisplayConnection() {
    if (display_ == nullptr) return;
    // Waits until the server has handled every request sent, so late errors arrive while the
    // display is still registered.
    XSync(display_, False);  // errors still pending belong to us
    // Removed before the display is freed, because a later connection could get the same address.
    unregisterDisplay(display_);
    XCloseDisplay(display_);
}

Window DisplayConnection::root() const { return DefaultRootWindow(display_); }

// False creates an atom the server does not know yet, so a name no program has used still gives a
// valid atom to compare with.
Atom DisplayConnection::atom(const char* name) const { return XInternAtom(display_, name, False); }

std::optional<std::vector<unsigned long>> DisplayConnection::cardinalList(Window window, Atom property,
                                                                          Atom type) const {
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    // Counted in 32-bit items; a longer list is cut off here.
    constexpr long kMaxItems = 65536;
    if (XGetWindowProperty(display_, window, property, 0, kMaxItems, False, type, &actualType, &format, &count,
                           &after, &raw) != Success) {
        return std::nullopt;
    }
    std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
    // A missing property comes back with type None and format 0, one of another type with its own
    // type; both give nothing. An empty list of the right type is still a result, so callers test
    // for that too.
    if (actualType != type || format != 32 || data == nullptr) return std::nullopt;
    // Xlib hands 32-bit items over as longs.
    const auto* items = reinterpret_cast<const unsigned long*>(data.get());
    return std::vector<unsigned long>(items, items + count);
}

// Finds the program's own window inside a window manager's frame: the one that carries WM_STATE. A
// depth of 2 looks at the frame, its children and its grandchildren.
Window DisplayConnection::clientOf(Window frame, int depth) const {
    const Atom wmState = atom("WM_STATE");
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* raw = nullptr;
    // A read of length 0 fetches no data; the returned type alone tells whether the property
    // exists.
    if (XGetWindowProperty(display_, frame, wmState, 0, 0, False, AnyPropertyType, &actualType, &format, &count,
                           &after, &raw) == Success) {
        if (raw) XFree(raw);
        if (actualType != None) return frame;
    }
    if (depth <= 0) return None;
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, frame, &rootReturn, &parent, &children, &n)) return None;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    // XQueryTree lists children bottom to top, so counting down tries the topmost first. With n =
    // 0 the test fails before the body runs.
    for (unsigned int i = n; i-- > 0;) {
        if (const Window client = clientOf(children[i], depth - 1)) return client;
    }
    return None;
}

std::vector<Window> DisplayConnection::topLevelWindows(std::size_t limit) const {
    std::vector<Window> out;
    // The result runs from the topmost window down, with at most `limit` entries. The window
    // manager's list is preferred because it names client windows directly, with no frames to look
    // through.
    if (auto stacking = cardinalList(root(), atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
        stacking && !stacking->empty()) {
        // Listed bottom to top.
        for (auto it = stacking->rbegin(); it != stacking->rend() && out.size() < limit; ++it) out.push_back(*it);
        return out;
    }
    Window rootReturn = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int n = 0;
    if (!XQueryTree(display_, root(), &rootReturn, &parent, &children, &n)) return out;
    std::unique_ptr<Window, XFreeDeleter> owned(children);
    for (unsigned int i = n; i-- > 0 && out.size() < limit;) {
        // Without a window manager's list, the tree holds every window never shown too.
        XWindowAttributes attributes{};
        // The attribute call also fails for a window destroyed since the query, which is skipped
        // as well.
        if (!XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        const Window client = clientOf(children[i], 2);
        // Without a WM_STATE window within two levels, the top-level window stands for itself.
        out.push_back(client != None ? client : children[i]);
    }
    return out;
}

std::string DisplayConnection::windowTitle(Window window, std::size_t limit) const {
    // The length is asked for in 4-byte units, rounded up: a limit of 10 gives 3 units, or 12
    // bytes, and the copy below cuts that back to 10.
    const long units = static_cast<long>((limit + 3) / 4);
    // The UTF-8 name comes first. WM_NAME is taken in whatever type it has, so its bytes need not
    // be UTF-8.
    for (const auto& [name, type] : {std::pair{"_NET_WM_NAME", atom("UTF8_STRING")},
                                     std::pair{"WM_NAME", static_cast<Atom>(AnyPropertyType)}}) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* raw = nullptr;
        if (XGetWindowProperty(display_, window, atom(name), 0, units, False, type, &actualType, &format, &count,
                               &after, &raw) != Success) {
            continue;
        }
        std::unique_ptr<unsigned char, XFreeDeleter> data(raw);
        // An empty or unusable name moves on to the next property instead of ending the search.
        if (actualType == None || format != 8 || data == nullptr || count == 0) continue;
        return std::string(reinterpret_cast<const char*>(data.get()), std::min<std::size_t>(count, limit));
    }
    return {};
}

std::optional<std::int64_t> DisplayConnection::windowProcessId(Window window) const {
    const auto pid = cardinalList(window, atom("_NET_WM_PID"), XA_CARDINAL);
    if (!pid || pid->empty()) return std::nullopt;
    // A 32-bit item with its top bit set can arrive sign-extended in a 64-bit long:
    // 0xFFFFFFFF80000000 is masked back to 0x80000000.
    return static_cast<std::int64_t>(pid->front() & 0xFFFFFFFFul);
}

bool DisplayConnection::windowManagerSupports(Atom hint) const {
    // Read afresh on each call, so a window manager started later is noticed.
    const auto supported = cardinalList(root(), atom("_NET_SUPPORTED"), XA_ATOM);
    return supported && std::find(supported->begin(), supported->end(), hint) != supported->end();
}

// Only queues the message; callers flush or sync afterwards. Fields not set here stay zero.
void DisplayConnection::sendWindowManagerMessage(Window window, Atom type, long a, long b, long c) const {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    // The window manager selects these substructure events on the root, which is how the message
    // reaches it although it concerns another window.
    XSendEvent(display_, root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
}

bool DisplayConnection::hasFocus(Window window) const {
    // Can come back as None or PointerRoot, which are not windows and end the search at once. The
    // climb below stops after 64 levels.
    Window focus = None;
    int revert = 0;
    XGetInputFocus(display_, &focus, &revert);
    // Keys reach the window when the focus is on it or inside it.
    for (int depth = 0; focus != None && focus != PointerRoot && depth < 64; ++depth) {
        // Tested before the root check, so asking about the root itself can still give true.
        if (focus == window) return true;
        if (focus == root()) return false;
        Window rootReturn = None;
        Window parent = None;
        Window* children = nullptr;
        unsigned int n = 0;
        if (!XQueryTree(display_, focus, &rootReturn, &parent, &children, &n)) return false;
        if (children) XFree(children);
        focus = parent;
    }
    return false;
}

// Tries the window manager first, then sets the focus directly. Each try waits up to 500 ms, so a
// failure can take about a second.
bool DisplayConnection::activate(Window window) const {
    const auto waitForFocus = [&] {
        const auto deadline = std::chrono::steady_clock::now() + kFocusWait;
        while (std::chrono::steady_clock::now() < deadline) {
            if (hasFocus(window)) return true;
            std::this_thread::sleep_for(kFocusPoll);
        }
        // One last look, as the focus may have arrived during the final sleep.
        return hasFocus(window);
    };
    const Atom active = atom("_NET_ACTIVE_WINDOW");
    if (windowManagerSupports(active)) {
        sendWindowManagerMessage(window, active, kSourcePager, CurrentTime, 0);
        XFlush(display_);
        if (waitForFocus()) return true;
    }
    // No window manager, or it kept the focus elsewhere: raise and focus it ourselves.
    XWindowAttributes attributes{};
    // The server refuses to focus a window that is not viewable, so such a window is left alone
    // and only the wait below decides.
    if (XGetWindowAttributes(display_, window, &attributes) && attributes.map_state == IsViewable) {
        XRaiseWindow(display_, window);
        XSetInputFocus(display_, window, RevertToParent, CurrentTime);
    }
    XSync(display_, False);
    return waitForFocus();
}

bool DisplayConnection::isDialog(Window window) const {
    Window owner = None;
    // A window that names an owner counts as a dialog whatever its type says.
    if (XGetTransientForHint(display_, window, &owner) && owner != None) return true;
    const auto types = cardinalList(window, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM);
    if (!types) return false;
    const Atom dialog = atom("_NET_WM_WINDOW_TYPE_DIALOG");
    const Atom utility = atom("_NET_WM_WINDOW_TYPE_UTILITY");
    // The type property is a list in order of preference, so a match anywhere in it is enough.
    return std::any_of(types->begin(), types->end(), [&](unsigned long t) { return t == dialog || t == utility; });
}

std::pair<std::string, std::string> DisplayConnection::windowClass(Window window) const {
    XClassHint hint{};
    if (!XGetClassHint(display_, window, &hint)) return {};
    // Copied before the strings are freed; a null one becomes empty. The instance name comes
    // first, then the class, as in "xterm" and "XTerm".
    std::pair<std::string, std::string> out{hint.res_name ? hint.res_name : "", hint.res_class ? hint.res_class : ""};
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    return out;
}

std::uint64_t DisplayConnection::windowArea(Window window) const {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes)) return 0;
    // Widened before multiplying: 65535 x 65535 is 4294836225, too large for a 32-bit int.
    return static_cast<std::uint64_t>(attributes.width) * static_cast<std::uint64_t>(attributes.height);
}

void DisplayConnection::close(Window window) const {
    const Atom protocols = atom("WM_PROTOCOLS");
    const Atom deleteWindow = atom("WM_DELETE_WINDOW");
    Atom* list = nullptr;
    int count = 0;
    bool takesDelete = false;
    if (XGetWMProtocols(display_, window, &list, &count)) {
        // Sending WM_DELETE_WINDOW makes sense only to a program that lists it among its
        // protocols; for others the window manager is asked to close the window.
        takesDelete = std::find(list, list + count, deleteWindow) != list + count;
        XFree(list);
    }
    if (takesDelete) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        // With an empty event mask the message goes to the client that created the window.
        XSendEvent(display_, window, False, NoEventMask, &event);
    } else {
        // This message takes the time first and the source second, the reverse of
        // _NET_ACTIVE_WINDOW.
        sendWindowManagerMessage(window, atom("_NET_CLOSE_WINDOW"), CurrentTime, kSourcePager, 0);
    }
    XSync(display_, False);
    const auto deadline = std::chrono::steady_clock::now() + kFocusWait;
    // Returns early once the window is gone or hidden. After 500 ms it gives up without a word,
    // for instance when the program asks about unsaved work, so the caller must check for itself.
    while (std::chrono::steady_clock::now() < deadline) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display_, window, &attributes) || attributes.map_state != IsViewable) return;
        std::this_thread::sleep_for(kFocusPoll);
    }
}

void DisplayConnection::maximize(Window window) const {
    // One message carries both directions, so they change together. Nothing here waits for the
    // window manager to act.
    sendWindowManagerMessage(window, atom("_NET_WM_STATE"), kStateAdd,
                             static_cast<long>(atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                             static_cast<long>(atom("_NET_WM_STATE_MAXIMIZED_HORZ")));
    XSync(display_, False);
}

}  // namespace quillmar::x11
