/*
 * Turns virtual-key events into XTEST input on an X display and answers window questions through
 * DisplayConnection. A key event goes from virtual key to keysym to keycode, while mouse-button
 * keys branch off to button events first. The same object is the keyboard layout, so characters
 * are looked up in the keyboard map that send() uses. open() has to succeed before a window, key
 * or flush call, since those use the connection without testing it. A NumLock set for a keypad
 * press is remembered until its release or the destructor.
 */
#include "platform/x11/x11_key_sender.h"

#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <tuple>

#include "platform/x11/x11_display.h"

namespace quillmar::x11 {

using keys::VirtualKey;

// Ranges are mapped by offset, which works because X numbers these keysyms consecutively: 0x74
// gives XK_F1 + 4, which is XK_F5. Letters give the lower-case keysym, the unshifted symbol of the
// key; Shift is a key event of its own.
KeySym keysymForVirtualKey(VirtualKey key) {
    if (key >= 'A' && key <= 'Z') return XK_a + (key - 'A');
    if (key >= '0' && key <= '9') return XK_0 + (key - '0');
    if (key >= 0x70 && key <= 0x87) return XK_F1 + (key - 0x70);     // F1-F24
    if (key >= 0x60 && key <= 0x69) return XK_KP_0 + (key - 0x60);  // NumPad0-9
    switch (key) {
        case 0x03: return XK_Cancel;
        case 0x08: return XK_BackSpace;
        case 0x09: return XK_Tab;
        case 0x0C: return XK_Clear;
        case 0x0D: return XK_Return;
        case 0x10: return XK_Shift_L;
        case 0x11: return XK_Control_L;
        case 0x12: return XK_Alt_L;
        case 0x13: return XK_Pause;
        case 0x14: return XK_Caps_Lock;
        case 0x1B: return XK_Escape;
        case 0x20: return XK_space;
        case 0x21: return XK_Prior;
        case 0x22: return XK_Next;
        case 0x23: return XK_End;
        case 0x24: return XK_Home;
        case 0x25: return XK_Left;
        case 0x26: return XK_Up;
        case 0x27: return XK_Right;
        case 0x28: return XK_Down;
        case 0x29: return XK_Select;
        case 0x2A: return XK_Print;
        case 0x2B: return XK_Execute;
        case 0x2C: return XK_Print;  // SnapShot: the print-screen key
        case 0x2D: return XK_Insert;
        case 0x2E: return XK_Delete;
        case 0x2F: return XK_Help;
        case 0x6A: return XK_KP_Multiply;
        case 0x6B: return XK_KP_Add;
        case 0x6C: return XK_KP_Separator;
        case 0x6D: return XK_KP_Subtract;
        case 0x6E: return XK_KP_Decimal;
        case 0x6F: return XK_KP_Divide;
        case 0x90: return XK_Num_Lock;
        case 0x91: return XK_Scroll_Lock;
        case 0xA0: return XK_Shift_L;
        case 0xA1: return XK_Shift_R;
        case 0xA2: return XK_Control_L;
        case 0xA3: return XK_Control_R;
        case 0xA4: return XK_Alt_L;
        case 0xA5: return XK_Alt_R;
        // The punctuation keys, by their unshifted symbol.
        case 0xBA: return XK_semicolon;
        case 0xBB: return XK_equal;
        case 0xBC: return XK_comma;
        case 0xBD: return XK_minus;
        case 0xBE: return XK_period;
        case 0xBF: return XK_slash;
        case 0xC0: return XK_grave;
        case 0xDB: return XK_bracketleft;
        case 0xDC: return XK_backslash;
        case 0xDD: return XK_bracketright;
        case 0xDE: return XK_apostrophe;
        case 0xDF: return XK_numbersign;
        case 0xE2: return XK_less;  // the extra key of 102-key keyboards
        default: return NoSymbol;
    }
}

// Searches the forward mapping instead of keeping a second table, so the two directions cannot
// drift apart. Capitals are handled first because the forward mapping yields only lower-case
// letter keysyms and the search would miss them.
VirtualKey virtualKeyForKeysym(KeySym keysym) {
    if (keysym >= XK_A && keysym <= XK_Z) return static_cast<VirtualKey>('A' + (keysym - XK_A));
    // Needed before the search: key 0 also maps to NoSymbol, so the loop would return it as a
    // match.
    if (keysym == NoSymbol) return keys::kVkNone;
    // The first virtual key naming it: Print before SnapShot, Shift before its left form.
    for (int key = 0; key < 0xFF; ++key) {
        if (keysymForVirtualKey(static_cast<VirtualKey>(key)) == keysym) return static_cast<VirtualKey>(key);
    }
    return keys::kVkNone;
}

namespace {

// Covers one Latin-1 byte. Of the control codes only those a key produces have a keysym; the rest,
// and 0x80 to 0x9F, give NoSymbol.
KeySym keysymForCharacter(unsigned char c) {
    // Latin-1 keysyms have the character's own code.
    if ((c >= 0x20 && c <= 0x7E) || c >= 0xA0) return c;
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

// Returns 0 for a key that is no mouse button, which callers use as the test. X counts the middle
// button as 2 and the right one as 3.
unsigned int mouseButton(VirtualKey key) {
    switch (key) {
        case keys::kVkLButton: return Button1;
        case keys::kVkMButton: return Button2;
        case keys::kVkRButton: return Button3;
        default: return 0;
    }
}

// The layout base is private, so outside callers reach it through layout(), whose reference is
// valid only as long as the sender lives.
class X11KeySender : public keys::KeySenderBackend, private keys::KeyboardLayout {
public:
    // Covers a sender destroyed between a keypad press and its release, which would otherwise
    // leave NumLock on for the user.
    ~X11KeySender() override {
        if (numLockHeldFor_ != 0) restoreNumLock();
    }

    // Repeated calls return true once connected. The connection is stored only after the XTEST
    // check, so a failed call leaves the sender closed and a later call starts afresh.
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

    // The order matters: NumLock is locked before the press and restored after the release. A key
    // the keyboard map does not carry is dropped without a report.
    void send(const keys::KeyEvent& event) override {
        Display* display = connection_->display();
        if (const unsigned int button = mouseButton(event.virtualKey)) {
            XTestFakeButtonEvent(display, button, event.down, CurrentTime);
            return;
        }
        const KeyCode code = keycodeFor(event.virtualKey);
        if (code == 0) return;
        if (event.down && needsNumLock(event.virtualKey, code)) lockNumLockFor(code);
        XTestFakeKeyEvent(display, code, event.down, CurrentTime);
        // Comparing keycodes keeps the lock in place when some other key is released first.
        if (!event.down && numLockHeldFor_ == code) restoreNumLock();
    }
    // Sends the queued requests and waits until the server has processed them; False keeps events
    // already received.
    void flush() override { XSync(connection_->display(), False); }

private:
    // On a US keyboard map '!' leads to the keycode of the 1 key, whose unshifted keysym is XK_1,
    // so the result is the virtual key '1'.
    VirtualKey virtualKeyForCharacter(unsigned char c) const override {
        const KeySym symbol = keysymForCharacter(c);
        if (symbol == NoSymbol) return keys::kVkNone;
        const KeyCode code = XKeysymToKeycode(connection_->display(), symbol);
        if (code == 0) return keys::kVkNone;
        // The key's unshifted symbol: the shift state of the character is not kept.
        return virtualKeyForKeysym(XkbKeycodeToKeysym(connection_->display(), code, 0, 0));
    }
    std::uint16_t scanCodeForVirtualKey(VirtualKey key) const override { return keycodeFor(key); }

    // A keypad digit's keysym (KP_0) sits on the level NumLock selects; without the lock
    // the key gives KP_Insert, which some programs (GTK VICE's keypad joystick) ignore.
    bool needsNumLock(VirtualKey key, KeyCode code) const {
        const KeySym wanted = keysymForVirtualKey(key);
        // The range also takes in the keypad operators; one that is already the key's unshifted
        // symbol fails the second test and needs no lock.
        return wanted >= XK_KP_Space && wanted <= XK_KP_9 &&
               XkbKeycodeToKeysym(connection_->display(), code, 0, 0) != wanted &&
               XkbKeycodeToKeysym(connection_->display(), code, 0, 1) == wanted;
    }

    // Locks NumLock for the press of `code` unless the user has it on; the release restores it.
    void lockNumLockFor(KeyCode code) {
        Display* display = connection_->display();
        // NumLock has no fixed modifier bit, so it is looked up in the current map; 0 means there
        // is nothing to lock.
        const unsigned int mask = XkbKeysymToModifiers(display, XK_Num_Lock);
        XkbStateRec state{};
        if (mask == 0 || XkbGetState(display, XkbUseCoreKbd, &state) != Success) return;
        // Leaves numLockHeldFor_ untouched, so the release does not switch off a lock the user had
        // on.
        if ((state.locked_mods & mask) != 0) return;
        XkbLockModifiers(display, XkbUseCoreKbd, mask, mask);
        XSync(display, False);
        numLockHeldFor_ = code;
        numLockMask_ = mask;
    }

    // The first sync lets the server handle the key release while NumLock is still on. Passing 0
    // for the masked bit clears NumLock and leaves Caps Lock alone.
    void restoreNumLock() {
        Display* display = connection_->display();
        XSync(display, False);
        XkbLockModifiers(display, XkbUseCoreKbd, numLockMask_, 0);
        XSync(display, False);
        numLockHeldFor_ = 0;
    }

    // Returns 0 for a mouse button, an unmapped virtual key or a keysym missing from the keyboard
    // map. X keycodes start at 8, so 0 cannot be mistaken for a key.
    KeyCode keycodeFor(VirtualKey key) const {
        if (mouseButton(key) != 0) return 0;
        const KeySym symbol = keysymForVirtualKey(key);
        return symbol == NoSymbol ? 0 : XKeysymToKeycode(connection_->display(), symbol);
    }

    // Null until open() succeeds.
    std::unique_ptr<DisplayConnection> connection_;
    KeyCode numLockHeldFor_ = 0;  // the key pressed with a NumLock of ours
    // The modifier bit restoreNumLock() clears; it has meaning only while numLockHeldFor_ is not
    // 0.
    unsigned int numLockMask_ = 0;
};

}  // namespace

std::unique_ptr<keys::KeySenderBackend> makeKeySenderBackend() { return std::make_unique<X11KeySender>(); }

}  // namespace quillmar::x11
