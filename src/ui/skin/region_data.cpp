/*
 * Converts between rectangle lists and their stored bytes in both directions. parseMask2() checks
 * the length prefix and hands exactly that many bytes to parseRegionData(), while buildMask2()
 * puts the prefix before what buildRegionData() returns. Malformed input comes back as a message
 * and a result without a region, not as an exception, and no state is kept between calls.
 */
#include "ui/skin/region_data.h"

#include <algorithm>

#include "core/common/byte_reader.h"

namespace quillmar::skin {
namespace {

// Two statements fix the order of the reads; within one expression the compiler could take the
// high half first.
std::uint32_t u32le(ByteReader& r) {
    const std::uint32_t lo = r.u16le();
    const std::uint32_t hi = r.u16le();
    return lo | (hi << 16);
}

std::int32_t s32le(ByteReader& r) { return static_cast<std::int32_t>(u32le(r)); }

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void putRect(std::vector<std::uint8_t>& out, const RegionRect& r) {
    put32(out, static_cast<std::uint32_t>(r.left));
    put32(out, static_cast<std::uint32_t>(r.top));
    put32(out, static_cast<std::uint32_t>(r.right));
    put32(out, static_cast<std::uint32_t>(r.bottom));
}

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

std::optional<std::vector<RegionRect>> parseRegionData(std::span<const std::uint8_t> data, std::string* error) {
    try {
        ByteReader r(data);
        if (data.size() < kRegionHeaderSize) {
            fail(error, "region data: " + std::to_string(data.size()) + " bytes, header needs 32");
            return std::nullopt;
        }
        const std::uint32_t headerSize = u32le(r);
        const std::uint32_t type = u32le(r);
        const std::uint32_t count = u32le(r);
        const std::uint32_t rectsSize = u32le(r);
        if (headerSize != kRegionHeaderSize || type != kRegionTypeRectangles) {
            fail(error, "region data: header size " + std::to_string(headerSize) + ", type " + std::to_string(type) +
                            ", expected 32 and 1");
            return std::nullopt;
        }
        // Counting whole rectangles by division and testing count first keeps the product below
        // from overflowing and bounds the reserve() by the input size. 70 bytes hold (70 - 32) /
        // 16 = 2, so a count of 2 with size 32 passes and the 6 spare bytes are ignored.
        const std::size_t room = (data.size() - kRegionHeaderSize) / kRegionRectSize;
        if (count > room || rectsSize != count * kRegionRectSize) {
            fail(error, "region data: " + std::to_string(count) + " rectangles (" + std::to_string(rectsSize) +
                            " bytes) in " + std::to_string(data.size() - kRegionHeaderSize) + " bytes");
            return std::nullopt;
        }
        r.skip(16);  // bounds: derived from the rectangles, so not trusted
        std::vector<RegionRect> rects;
        rects.reserve(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            RegionRect rect;
            rect.left = s32le(r);
            rect.top = s32le(r);
            rect.right = s32le(r);
            rect.bottom = s32le(r);
            // Empty or inverted rectangles are dropped, so the result may be shorter than count,
            // even empty, and is still a success, unlike nullopt.
            if (rect.right > rect.left && rect.bottom > rect.top) rects.push_back(rect);
        }
        return rects;
    } catch (const ByteReader::OutOfRange&) {
        fail(error, "region data: truncated");
        return std::nullopt;
    }
}

std::vector<std::uint8_t> buildRegionData(std::span<const RegionRect> rects) {
    RegionRect bounds{};
    if (!rects.empty()) {
        // Starting from a real rectangle, not from zeros, keeps the origin out of the bounds: a
        // single rectangle 10, 10, 20, 20 gives just that.
        bounds = rects.front();
        for (const RegionRect& r : rects) {
            bounds.left = std::min(bounds.left, r.left);
            bounds.top = std::min(bounds.top, r.top);
            bounds.right = std::max(bounds.right, r.right);
            bounds.bottom = std::max(bounds.bottom, r.bottom);
        }
    }
    std::vector<std::uint8_t> out;
    out.reserve(kRegionHeaderSize + rects.size() * kRegionRectSize);
    put32(out, kRegionHeaderSize);
    put32(out, kRegionTypeRectangles);
    put32(out, static_cast<std::uint32_t>(rects.size()));
    put32(out, static_cast<std::uint32_t>(rects.size() * kRegionRectSize));
    putRect(out, bounds);
    for (const RegionRect& r : rects) putRect(out, r);
    return out;
}

Mask2Result parseMask2(std::span<const std::uint8_t> block) {
    Mask2Result result;
    if (block.size() < 4) {
        result.error = "Mask2: " + std::to_string(block.size()) + " bytes, the length needs 4";
        return result;
    }
    ByteReader r(block);
    const std::int32_t n = s32le(r);
    // Length 0 is the valid form of no region: error stays empty and consumed is 4, whereas a
    // failure leaves consumed at 0.
    if (n == 0) {
        result.consumed = 4;
        return result;
    }
    if (n < 0 || static_cast<std::size_t>(n) > r.remaining()) {
        result.error = "Mask2: length " + std::to_string(n) + ", " + std::to_string(r.remaining()) + " bytes follow";
        return result;
    }
    auto rects = parseRegionData(r.bytes(static_cast<std::size_t>(n)), &result.error);
    if (!rects) return result;
    result.hasRegion = true;
    result.rects = std::move(*rects);
    result.consumed = 4 + static_cast<std::size_t>(n);
    return result;
}

std::vector<std::uint8_t> buildMask2(std::span<const RegionRect> rects) {
    std::vector<std::uint8_t> data = buildRegionData(rects);
    std::vector<std::uint8_t> out;
    out.reserve(4 + data.size());
    // The prefix leaves out its own 4 bytes: one rectangle gives 32 + 16 = 48, in a block of 52.
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// Differs from buildMask2() with no rectangles, which writes a 32-byte header and reads back as a
// region that is present but empty.
std::vector<std::uint8_t> buildEmptyMask2() { return std::vector<std::uint8_t>(4, 0); }

}  // namespace quillmar::skin
