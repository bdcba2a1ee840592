// Key events as the keystroke sender produces them, and the keyboard layout that turns a
// character into a key. A key is named by its X keysym (the numbering of X11's
// keysymdef.h, which the X11 backend sends as it is); the mouse buttons by the pointer
// button keysyms.
#pragma once

#include <cstdint>

namespace quillmar::keys {

using Keysym = std::uint32_t;

inline constexpr Keysym kNoSymbol = 0;
inline constexpr Keysym kShift = 0xffe1;    // Shift_L
inline constexpr Keysym kControl = 0xffe3;  // Control_L
inline constexpr Keysym kAlt = 0xffe9;      // Alt_L
inline constexpr Keysym kMouseLeft = 0xfee9;    // Pointer_Button1
inline constexpr Keysym kMouseMiddle = 0xfeea;  // Pointer_Button2
inline constexpr Keysym kMouseRight = 0xfeeb;   // Pointer_Button3

struct KeyEvent {
    Keysym key = kNoSymbol;
    bool down = false;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The current keyboard layout, as the system reports it.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The unshifted keysym of the key that carries `c` (the shift state is not part of the
    // answer: "A" and "a" both give a); kNoSymbol when no key types `c`.
    virtual Keysym keyForCharacter(unsigned char c) const = 0;
};

}  // namespace quillmar::keys
