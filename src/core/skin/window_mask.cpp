/*
 * Converts a window's outline between its stored bytes and a list of rectangles. A ByteReader
 * moves on with each number taken, so fields have to be read in the order they are stored, and the
 * sizes are checked before space for the list is reserved. The block functions add the leading
 * length around the list functions, and inconsistent sizes come back as a malformed failure.
 */
#include "core/skin/window_mask.h"

#include <algorithm>
#include <string>

#include "core/common/byte_reader.h"

namespace quillmar::skin {
namespace {

// The halves are read in separate statements because C++ leaves the order of two calls within one
// expression open; swapped halves would turn 32 into 0x200000.
std::uint32_t u32le(ByteReader& r) {
    const std::uint32_t lo = r.u16le();
    const std::uint32_t hi = r.u16le();
    return lo | (hi << 16);
}

std::int32_t s32le(ByteReader& r) { return static_cast<std::int32_t>(u32le(r)); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putRect(std::vector<std::uint8_t>& out, const MaskRect& r) {
    put32(out, static_cast<std::uint32_t>(r.left));
    put32(out, static_cast<std::uint32_t>(r.top));
    put32(out, static_cast<std::uint32_t>(r.right));
    put32(out, static_cast<std::uint32_t>(r.bottom));
}

Failure malformed(std::string why) { return failure(FailureKind::malformed, std::move(why)); }

}  // namespace

Result<std::vector<MaskRect>> readMaskRects(std::span<const std::uint8_t> data) {
    // Also keeps the subtraction of the header size further down from wrapping below zero.
    if (data.size() < kMaskHeaderSize)
        return malformed("outline: " + std::to_string(data.size()) + " bytes, header needs 32");
    try {
        ByteReader r(data);
        const std::uint32_t headerSize = u32le(r);
        const std::uint32_t kind = u32le(r);
        const std::uint32_t count = u32le(r);
        const std::uint32_t rectsSize = u32le(r);
        if (headerSize != kMaskHeaderSize || kind != kMaskOfRectangles)
            return malformed("outline: header size " + std::to_string(headerSize) + ", kind " + std::to_string(kind) +
                             ", expected 32 and 1");
        // Whole rectangles that fit after the header, rounded down: 40 bytes hold 2. Testing count
        // against this first bounds the reserve below by the data really present, whatever number
        // the header claims.
        const std::size_t room = (data.size() - kMaskHeaderSize) / kMaskRectSize;
        if (count > room || rectsSize != count * kMaskRectSize)
            return malformed("outline: " + std::to_string(count) + " rectangles (" + std::to_string(rectsSize) +
                             " bytes) in " + std::to_string(data.size() - kMaskHeaderSize) + " bytes");
        r.skip(16);  // the bounding box: derived from the rectangles, so not trusted
        std::vector<MaskRect> rects;
        rects.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            MaskRect rect;
            rect.left = s32le(r);
            rect.top = s32le(r);
            rect.right = s32le(r);
            rect.bottom = s32le(r);
            // Dropping empty and inverted rectangles means the result can be shorter than count.
            if (rect.right > rect.left && rect.bottom > rect.top) rects.push_back(rect);
        }
        return rects;
    } catch (const ByteReader::OutOfRange&) {
        return malformed("outline: truncated");
    }
}

std::vector<std::uint8_t> writeMaskRects(std::span<const MaskRect> rects) {
    // Without rectangles the box stays all zeros. Otherwise it starts from the first rectangle,
    // since starting from zeros would stretch the box of a shape at 10,10 back to 0,0.
    MaskRect bounds{};
    if (!rects.empty()) {
        bounds = rects.front();
        for (const MaskRect& r : rects) {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(kMaskHeaderSize + rects.size() * kMaskRectSize);
    put32(out, kMaskHeaderSize);
    put32(out, kMaskOfRectangles);
    put32(out, static_cast<std::uint32_t>(rects.size()));
    put32(out, static_cast<std::uint32_t>(rects.size() * kMaskRectSize));
    putRect(out, bounds);
    for (const MaskRect& r : rects) putRect(out, r);
    return out;
}

// Bytes after the list are left alone, and consumed tells the caller where they start: two
// rectangles give N = 64 and consumed = 68. A length of 1 to 31 passes the test here but is
// refused by readMaskRects, which needs a whole header.
Result<MaskBlock> readMaskBlock(std::span<const std::uint8_t> block) {
    if (block.size() < 4) return malformed("Mask2: " + std::to_string(block.size()) + " bytes, the length needs 4");
    ByteReader r(block);
    const std::int32_t n = s32le(r);
    MaskBlock read;
    read.consumed = 4;
    if (n == 0) return read;
    if (n < 0 || static_cast<std::size_t>(n) > r.remaining())
        return malformed("Mask2: length " + std::to_string(n) + ", " + std::to_string(r.remaining()) + " bytes follow");
    Result<std::vector<MaskRect>> rects = readMaskRects(r.bytes(static_cast<std::size_t>(n)));
    if (!rects) return rects.failure();
    read.hasOutline = true;
    read.rects = std::move(rects).value();
    read.consumed += static_cast<std::size_t>(n);
    return read;
}

// An empty list still writes a header, so it reads back with hasOutline true and no rectangles,
// unlike emptyMaskBlock, whose zero length reads back as no outline.
std::vector<std::uint8_t> writeMaskBlock(std::span<const MaskRect> rects) {
    const std::vector<std::uint8_t> data = writeMaskRects(rects);
    std::vector<std::uint8_t> out;
    out.reserve(4 + data.size());
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> emptyMaskBlock() { return std::vector<std::uint8_t>(4, 0); }

}  // namespace quillmar::skin
