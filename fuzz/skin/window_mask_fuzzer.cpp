// Reads a "Mask2" block and writes the outline back; the rewrite must read again.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "core/skin/window_mask.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace quillmar::skin;
    const quillmar::Result<MaskBlock> read = readMaskBlock(std::span(data, size));
    if (!read || !read->hasOutline) return 0;
    const quillmar::Result<MaskBlock> again = readMaskBlock(writeMaskBlock(read->rects));
    if (!again || !again->hasOutline || again->rects != read->rects) std::abort();
    return 0;
}
