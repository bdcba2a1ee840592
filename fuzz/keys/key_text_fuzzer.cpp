// Any key text runs through the whole pipeline, as given and as converted from UTF-8;
// tokens must cover the text exactly and no token may give more events than its
// modifiers and one key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/keys/key_text.h"

namespace {

class Layout : public quillmar::keys::KeyboardLayout {
public:
    quillmar::keys::Keysym keyForCharacter(unsigned char c) const override { return c; }
};

void check(const std::string& keys) {
    const std::string shifted = quillmar::keys::replaceShiftedSymbols(keys);
    std::string joined;
    for (const auto& token : quillmar::keys::tokenizeKeyText(shifted)) {
        if (token.empty()) std::abort();
        joined += token;
        // Shift, Alt and Control down and up, and one key down and up.
        if (quillmar::keys::tokenEvents(token, Layout{}).size() > 8) std::abort();
    }
    if (joined != shifted) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string keys(reinterpret_cast<const char*>(data), size);
    check(keys);
    const std::string latin1 = quillmar::keys::latin1FromUtf8(keys);
    if (latin1.size() > keys.size()) std::abort();
    check(latin1);
    return 0;
}
