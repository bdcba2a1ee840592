/*
 * Fills in parts of a program row from raw bytes, host names and sizes, sharing no state between
 * calls.
 */
#include "core/tape/program_listing.h"

#include "core/common/ascii.h"

namespace quillmar::tape {

namespace {
constexpr std::size_t kNameLength = 16;
}

int blocksForSize(std::size_t size) noexcept {
    // Rounds up: 254 bytes take 1 block, 255 take 2, and 0 gives 253 / 254 = 0.
    return static_cast<int>((size + kBlockDataSize - 1) / kBlockDataSize);
}

std::string trimNameField(std::string_view field) {
    while (!field.empty()) {
        // Compared unsigned: where char is signed, 0xA0 would turn negative and never match.
        const auto last = static_cast<std::uint8_t>(field.back());
        if (last != 0x00 && last != 0x20 && last != 0xA0) break;
        field.remove_suffix(1);
    }
    return std::string(field);
}

std::string c64NameFromFileName(std::string_view stem) {
    std::string name;
    for (const char c : stem.substr(0, kNameLength)) {
        const char upper = asciiUpper(c);
        name += upper >= 0x20 && upper <= 0x5F ? upper : '?';
    }
    return name;
}

}  // namespace quillmar::tape
