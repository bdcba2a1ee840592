// A keyboard layout for tests: letters, digits, the blank and a few punctuation keys type
// as their own (unshifted) keysyms, everything else is untypeable.
#pragma once

#include <string_view>

#include "core/keys/key_event.h"

namespace quillmar::keys::testing {

class FakeLayout : public KeyboardLayout {
public:
    Keysym keyForCharacter(unsigned char c) const override {
        if (c >= 'A' && c <= 'Z') return c - 'A' + 'a';
        const bool typeable = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                              std::string_view(" ;=,-./'\\#`").find(static_cast<char>(c)) != std::string_view::npos;
        return typeable ? c : kNoSymbol;
    }
};

}  // namespace quillmar::keys::testing
