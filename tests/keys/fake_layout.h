// A keyboard layout for tests: letters and digits are their own virtual keys, a few
// punctuation keys use their usual codes, everything else is untypeable. Scan codes are
// the virtual key plus 0x100, so they are never 0 and easy to read in failures.
#pragma once

#include "core/keys/key_event.h"

namespace quillmar::keys::testing {

class FakeLayout : public KeyboardLayout {
public:
    VirtualKey virtualKeyForCharacter(unsigned char c) const override {
        if (c >= 'a' && c <= 'z') return static_cast<VirtualKey>(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ') return c;
        switch (c) {
            case ';': return 0xBA;
            case '=': return 0xBB;
            case ',': return 0xBC;
            case '-': return 0xBD;
            case '.': return 0xBE;
            case '/': return 0xBF;
            case '\'': return 0xC0;
            case '\\': return 0xDC;
            case '#': return 0xDE;
            case '`': return 0xDF;
            default: return kVkNone;
        }
    }
    std::uint16_t scanCodeForVirtualKey(VirtualKey key) const override {
        return static_cast<std::uint16_t>(key + 0x100);
    }
};

}  // namespace quillmar::keys::testing
