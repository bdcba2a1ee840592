// Reads a "Mask2" block and writes the region back; the rewrite must read again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "ui/skin/region_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::skin;
    const Mask2Result r = parseMask2(std::span(data, size));
    if (!r.hasRegion) return 0;
    const auto again = parseMask2(buildMask2(r.rects));
    if (!again.hasRegion || again.rects != r.rects) std::abort();
    return 0;
}
