/*
 * Plays key and button events into the X server through XTEST, on a display connection that open()
 * makes. open() must have succeeded before the window, character or sending calls, which use the
 * connection without testing it. A character is first turned into the keysym of a key, and send()
 * looks up the keycode again for each event, so the keyboard map of that moment counts. A NumLock
 * taken for a keypad press is remembered from that press to the release of the same keycode.
 */
#include "platform/x11/x11_key_sender.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <tuple>

#include "platform/x11/x11_display.h"

namespace quillmar::x11 {

namespace {

// send() passes event.key to Xlib unconverted, so these constants have to equal the X keysyms; a
// mismatch stops the build.
static_assert(keys::kShift == XK_Shift_L && keys::kControl == XK_Control_L && keys::kAlt == XK_Alt_L &&
              keys::kMouseLeft == XK_Pointer_Button1 && keys::kMouseMiddle == XK_Pointer_Button2 &&
              keys::kMouseRight == XK_Pointer_Button3);

KeySym keysymForCharacter(unsigned char c) {
    // Latin-1 keysyms have the character's own code.
    if ((c >= 0x20 && c <= 0x7E) || c >= 0xA0) return c;
    // Left over here are 0x00 to 0x1F and 0x7F to 0x9F; those without a key of their own give
    // NoSymbol, which keyForCharacter() reports as kNoSymbol.
    switch (c) {
        case '\b': return XK_BackSpace;
        case '\t': return XK_Tab;
        case '\n':
        case '\r': return XK_Return;
        case 0x1B: return XK_Escape;
        case 0x7F: return XK_Delete;
        default: return NoSymbol;
    }
}

// X numbers its buttons from 1, so 0 is free to mean that the key is no pointer button.
unsigned int mouseButton(keys::Keysym key) {
    switch (key) {
        case keys::kMouseLeft: return Button1;
        case keys::kMouseMiddle: return Button2;
        case keys::kMouseRight: return Button3;
        default: return 0;
    }
}

class X11KeySender : public keys::KeySenderBackend, private keys::KeyboardLayout {
public:
    // A NumLock lock lives in the server and would outlast this program if a press never got its
    // release. A held keycode implies an open connection, and the members still exist while this
    // body runs.
    ~X11KeySender() override {
        if (numLockHeldFor_ != 0) restoreNumLock();
    }

    bool open(std::string& whyNot) override {
        if (connection_) return true;
        auto connection = std::make_unique<DisplayConnection>();
        if (!connection->ok()) {
            whyNot = connection->error();
            return false;
        }
        int event = 0;
        int error = 0;
        int major = 0;
        int minor = 0;
        if (!XTestQueryExtension(connection->display(), &event, &error, &major, &minor)) {
            whyNot = "the X server has no XTEST extension";
            return false;
        }
        // Stored only after both checks, so a failed open() leaves nothing behind and can be tried
        // again.
        connection_ = std::move(connection);
        return true;
    }

    const keys::KeyboardLayout& layout() const override { return *this; }

    std::vector<keys::WindowId> topLevelWindows(std::size_t limit) override {
        const auto windows = connection_->topLevelWindows(limit);
        return {windows.begin(), windows.end()};
    }
    keys::WindowFacts describe(keys::WindowId window) override {
        keys::WindowFacts facts;
        facts.title = connection_->windowTitle(window, keys::KeySender::kTitleLimit);
        facts.pid = connection_->windowProcessId(window);
        facts.dialog = connection_->isDialog(window);
        std::tie(facts.instanceName, facts.className) = connection_->windowClass(window);
        facts.area = connection_->windowArea(window);
        return facts;
    }
    void close(keys::WindowId window) override { connection_->close(window); }
    bool activate(keys::WindowId window) override { return connection_->activate(window); }
    bool hasFocus(keys::WindowId window) override { return connection_->hasFocus(window); }

    void send(const keys::KeyEvent& event) override {
        Display* display = connection_->display();
        if (const unsigned int button = mouseButton(event.key)) {
            XTestFakeButtonEvent(display, button, event.down, CurrentTime);
            return;
        }
        const KeyCode code = event.key == keys::kNoSymbol ? 0 : XKeysymToKeycode(display, event.key);
        // No key carries this keysym in the current map: the event is dropped without a report.
        if (code == 0) return;
        // The lock has to be in force before the press, since the receiver derives the keysym from
        // the modifier state the event carries.
        if (event.down && needsNumLock(event.key, code)) lockNumLockFor(code);
        XTestFakeKeyEvent(display, code, event.down, CurrentTime);
        // Restored after the release, so press and release are both seen with NumLock on.
        if (!event.down && numLockHeldFor_ == code) restoreNumLock();
    }
    void flush() override { XSync(connection_->display(), False); }

private:
    // On a usual Latin keyboard 'A' (0x41) finds the A key, whose group 0, level 0 symbol is XK_a
    // (0x61), and that is returned.
    keys::Keysym keyForCharacter(unsigned char c) const override {
        const KeySym symbol = keysymForCharacter(c);
        const KeyCode code = symbol == NoSymbol ? 0 : XKeysymToKeycode(connection_->display(), symbol);
        if (code == 0) return keys::kNoSymbol;
        // The key's unshifted symbol: the shift state of the character is not kept.
        return static_cast<keys::Keysym>(XkbKeycodeToKeysym(connection_->display(), code, 0, 0));
    }

    // A keypad digit's keysym (KP_0) sits on the level NumLock selects; without the lock
    // the key gives KP_Insert, which some programs (GTK VICE's keypad joystick) ignore.
    bool needsNumLock(keys::Keysym wanted, KeyCode code) const {
        // With KP_Insert on level 0 and KP_0 on level 1, a wanted KP_0 needs the lock; a key with
        // KP_0 already on level 0 does not.
        return wanted >= XK_KP_Space && wanted <= XK_KP_9 &&
               XkbKeycodeToKeysym(connection_->display(), code, 0, 0) != wanted &&
               XkbKeycodeToKeysym(connection_->display(), code, 0, 1) == wanted;
    }

    // Locks NumLock for the press of `code` unless the user has it on; the release restores it.
    void lockNumLockFor(KeyCode code) {
        Display* display = connection_->display();
        const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
        XkbStateRec state{};
        // Without a modifier bound to NumLock, or without a readable state, the key is pressed as
        // it is.
        if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success) return;
        // numLockHeldFor_ is not set here, so the release leaves a lock the user set alone.
        if ((state.locked_mods & mask) != 0) return;
        XkbLockModifiers(display, XkbUseCoreKbd, mask, mask);
        XSync(display, False);
        numLockHeldFor_ = code;
        numLockMask_ = mask;
    }

    void restoreNumLock() {
        Display* display = connection_->display();
        // Lets the server handle the key's release before the lock goes.
        XSync(display, False);
        // The mask limits the change to NumLock's bits; the value 0 clears them and leaves other
        // locks such as Caps Lock.
        XkbLockModifiers(display, XkbUseCoreKbd, numLockMask_, 0);
        XSync(display, False);
        numLockHeldFor_ = 0;
    }

    std::unique_ptr<DisplayConnection> connection_;
    KeyCode numLockHeldFor_ = 0;  // the key pressed with a NumLock of ours
    unsigned int numLockMask_ = 0;
};

}  // namespace

std::unique_ptr<keys::KeySenderBackend> makeKeySenderBackend() { return std::make_unique<X11KeySender>(); }

}  // namespace quillmar::x11
