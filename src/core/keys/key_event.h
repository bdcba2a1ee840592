// Key events as the keystroke sender produces them, and the keyboard layout that turns a
// character into a key. Virtual keys use the Windows numbering (Escape 0x1B, F1 0x70 ...),
// which every backend maps to its own keys.
#pragma once

#include <cstdint>

namespace quillmar::keys {

using VirtualKey = std::uint8_t;

inline constexpr VirtualKey kVkLButton = 0x01;
inline constexpr VirtualKey kVkRButton = 0x02;
inline constexpr VirtualKey kVkMButton = 0x04;
inline constexpr VirtualKey kVkShift = 0x10;
inline constexpr VirtualKey kVkControl = 0x11;
inline constexpr VirtualKey kVkMenu = 0x12;  // Alt
// What a layout answers for a character it cannot type.
inline constexpr VirtualKey kVkNone = 0xFF;

struct KeyEvent {
    VirtualKey virtualKey = 0;
    bool down = false;
    std::uint16_t scanCode = 0;
    // Application value sent along with the event: scan code * 256, plus 1 except for
    // the modifier releases.
    std::uint32_t extraInfo = 0;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// The current keyboard layout, as the system reports it.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    // The virtual key of the key that carries `c`; the shift state is not part of the
    // answer. kVkNone when no key types `c`.
    virtual VirtualKey virtualKeyForCharacter(unsigned char c) const = 0;
    virtual std::uint16_t scanCodeForVirtualKey(VirtualKey key) const = 0;
};

}  // namespace quillmar::keys
