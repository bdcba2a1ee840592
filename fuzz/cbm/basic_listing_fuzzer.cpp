// Arbitrary bytes as a BASIC program file, as the viewer lists one; and with the load
// address put in front, so every input reaches the line walk.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/cbm/basic_listing.h"

namespace {
void list(std::span<const std::uint8_t> bytes) {
    if (const auto listing = quillmar::cbm::listBasicProgram(bytes)) {
        for (const auto& line : listing->lines) (void)quillmar::cbm::basicLineText(line);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    list({data, size});
    std::vector<std::uint8_t> program{0x01, 0x08};
    program.insert(program.end(), data, data + size);
    list(program);
    return 0;
}
