// Helpers for the decoder tests: building C64 files with known contents and reading the
// decoded picture back as colour codes.
#pragma once

#include <cstdint>
#include <array>
#include <initializer_list>
#include <utility>
#include <gtest/gtest.h>
#include <span>
#include <string>
#include <vector>

#include "core/pictures/c64_palette.h"
#include "core/pictures/decoder_registry.h"
#include "core/pictures/picture.h"

namespace quillmar::pictures::testing {

using ByteVector = std::vector<std::uint8_t>;

// The C64 colour code whose palette RGB the pixel holds; -1 for any other RGB.
inline int codeAt(const Picture& picture, int x, int y, const Palette& palette = kC64Palette) {
    const Rgb rgb = picture.pixel(x, y);
    for (int c = 0; c < 16; ++c)
        if (palette[static_cast<std::size_t>(c)] == rgb) return c;
    return -1;
}

// A file: the load address (low byte first) followed by `body`.
inline ByteVector withLoadAddress(std::uint16_t load, std::span<const std::uint8_t> body) {
    ByteVector out(body.size() + 2);
    out[0] = static_cast<std::uint8_t>(load);
    out[1] = static_cast<std::uint8_t>(load >> 8);
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

inline void putBytes(ByteVector& area, std::size_t offset, std::initializer_list<std::uint8_t> bytes) {
    if (area.size() < offset + bytes.size()) area.resize(offset + bytes.size());
    std::copy(bytes.begin(), bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(offset));
}

inline void fillBytes(ByteVector& area, std::size_t offset, std::size_t count, std::uint8_t value) {
    if (area.size() < offset + count) area.resize(offset + count);
    std::fill_n(area.begin() + static_cast<std::ptrdiff_t>(offset), count, value);
}

// Escape packing as the C64 packers write it: runs of 4 or more equal bytes, and every
// literal escape byte, become escape, count, value (or escape, value, count); longer runs
// are split at 255.
inline ByteVector packRuns(std::span<const std::uint8_t> data, std::uint8_t escape, bool countFirst = true) {
    ByteVector out;
    for (std::size_t i = 0; i < data.size();) {
        std::size_t run = 1;
        while (i + run < data.size() && data[i + run] == data[i] && run < 255) ++run;
        if (run >= 4 || data[i] == escape) {
            const auto count = static_cast<std::uint8_t>(run);
            out.push_back(escape);
            out.push_back(countFirst ? count : data[i]);
            out.push_back(countFirst ? data[i] : count);
            i += run;
        } else {
            out.push_back(data[i]);
            ++i;
        }
    }
    return out;
}

// Decodes `file` with the registry's decoder `name` and the extension as hint: the picture,
// or an empty one when the decoder has nothing to draw.
inline Picture decodeAs(std::string_view name, std::span<const std::uint8_t> file, std::string_view ext = {},
                        const Definitions& definitions = {}) {
    const DecoderRow* row = findDecoder(name);
    EXPECT_NE(row, nullptr) << name;
    if (!row) return {};
    DecodeScratch scratch;
    std::optional<Picture> picture = row->decode(file, {ext}, definitions, scratch);
    return picture ? std::move(*picture) : Picture();
}

// Where a picture's bitmap, screen RAM(s) and colour RAM lie in a byte area.
struct CellMemoryLayout {
    std::size_t bitmap = 0;
    std::size_t screens = 0;
    std::size_t screenStride = 0;  // FLI: 0x400 (a screen per pixel line); 0: one screen
    std::size_t colourRam = 0;
};

inline void putAt(ByteVector& area, std::size_t offset, std::uint8_t value) {
    if (offset >= area.size()) area.resize(offset + 1);
    area[offset] = value;
}

// A few cells with known contents, the same for every multicolour format:
//   cell 0 line 0: pairs 00 01 10 11, screen 52, colour F7 -> bg bg 5 5 2 2 7 7
//   cell 0 line 1: pairs 01 -> upper nibble of that line's screen (FLI 34: 3; else 5)
//   cell 41 line 2 (y 10, x 8..15): pairs 11, colour 0E -> 14
//   cell 999 line 7 (y 199, x 312..319): pairs 10, screen 0D -> 13
// The bitmap bytes are written last, so they win where a layout overlaps them.
inline void placeMulticolourSample(ByteVector& area, const CellMemoryLayout& l) {
    putAt(area, l.screens, 0x52);
    if (l.screenStride != 0) putAt(area, l.screens + l.screenStride, 0x34);
    putAt(area, l.screens + 7 * l.screenStride + 999, 0x0D);
    putAt(area, l.colourRam, 0xF7);
    putAt(area, l.colourRam + 41, 0x0E);
    putAt(area, l.bitmap + 0, 0x1B);
    putAt(area, l.bitmap + 1, 0x55);
    putAt(area, l.bitmap + 41 * 8 + 2, 0xFF);
    putAt(area, l.bitmap + 999 * 8 + 7, 0xAA);
}

// Colour codes the sample shows; rows counted from firstRow of the picture.
inline std::vector<std::pair<std::array<int, 2>, int>> multicolourSampleCodes(int background, bool fli) {
    std::vector<std::pair<std::array<int, 2>, int>> out;
    const std::array<int, 8> line0{background, background, 5, 5, 2, 2, 7, 7};
    for (int x = 0; x < 8; ++x) out.push_back({{x, 0}, line0[static_cast<std::size_t>(x)]});
    for (int x = 0; x < 8; ++x) out.push_back({{x, 1}, fli ? 3 : 5});
    for (int x = 8; x < 16; ++x) out.push_back({{x, 10}, 14});
    for (int x = 312; x < 320; ++x) out.push_back({{x, 199}, 13});
    out.push_back({{100, 100}, background});
    return out;
}

// The hires counterpart:
//   cell 0 line 0: bits 1000 0000, screen 2E -> 2 then seven 14
//   cell 0 line 1: bits 0000 1111, FLI screen 34 -> 4 4 4 4 3 3 3 3 (one screen: 14 .. 2 ..)
//   cell 999 line 7: bits 0000 0001, screen 6A -> seven 10 then 6
inline void placeHiresSample(ByteVector& area, const CellMemoryLayout& l) {
    putAt(area, l.bitmap + 0, 0x80);
    putAt(area, l.bitmap + 1, 0x0F);
    putAt(area, l.bitmap + 999 * 8 + 7, 0x01);
    putAt(area, l.screens, 0x2E);
    if (l.screenStride != 0) putAt(area, l.screens + l.screenStride, 0x34);
    putAt(area, l.screens + 7 * l.screenStride + 999, 0x6A);
}

inline std::vector<std::pair<std::array<int, 2>, int>> hiresSampleCodes(bool fli) {
    std::vector<std::pair<std::array<int, 2>, int>> out;
    for (int x = 0; x < 8; ++x) out.push_back({{x, 0}, x == 0 ? 2 : 14});
    for (int x = 0; x < 8; ++x) out.push_back({{x, 1}, x < 4 ? (fli ? 4 : 14) : (fli ? 3 : 2)});
    for (int x = 312; x < 320; ++x) out.push_back({{x, 199}, x == 319 ? 6 : 10});
    out.push_back({{100, 100}, 0});
    return out;
}

// Checks the pixels, reporting each one that differs.
inline void expectCodes(const Picture& picture, const std::vector<std::pair<std::array<int, 2>, int>>& codes,
                        int firstRow = 0, const Palette& palette = kC64Palette) {
    for (const auto& [at, code] : codes)
        EXPECT_EQ(codeAt(picture, at[0], firstRow + at[1], palette), code) << "pixel (" << at[0] << ", " << at[1] << ")";
}

}  // namespace quillmar::pictures::testing
