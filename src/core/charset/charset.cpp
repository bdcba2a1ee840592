// Glyph table and byte-to-glyph rules of the C64 directory character set.
#include "core/charset/charset.h"

#include <string_view>

namespace quillmar::charset {
namespace {

constexpr std::string_view kArt[128] = {
#include "core/charset/glyphs.inc"
};

// Row y starts at character y * 8, and '#' in column x sets bit 7 - x, so the row ".##....."
// becomes 0x60.
constexpr Glyph parseGlyph(std::string_view art) {
    Glyph g{};
    for (int y = 0; y < kGlyphSize; ++y) {
        std::uint8_t row = 0;
        for (int x = 0; x < kGlyphSize; ++x) {
            const char c = art[static_cast<std::size_t>(y * kGlyphSize + x)];
            if (c == '#') row = static_cast<std::uint8_t>(row | (0x80 >> x));
        }
        g[static_cast<std::size_t>(y)] = row;
    }
    return g;
}

// parseGlyph reads 64 characters without looking at the length, so this must hold for each entry.
// An entry left out of the include would be an empty view and fail here, at compile time.
constexpr bool artIsWellFormed() {
    for (std::string_view art : kArt) {
        if (art.size() != kGlyphSize * kGlyphSize) return false;
        for (char c : art)
            if (c != '#' && c != '.') return false;
    }
    return true;
}
static_assert(artIsWellFormed(), "every glyph is 8 rows of 8 '#' or '.'");

// Only 128 glyphs are drawn; code + 128 gets the same rows with the bits flipped, so 0x60 reverses
// to 0x9F. The cast drops the high bits that ~ sets after promotion to int.
constexpr std::array<Glyph, 256> buildTable() {
    std::array<Glyph, 256> table{};
    for (std::size_t code = 0; code < 128; ++code) {
        table[code] = parseGlyph(kArt[code]);
        for (int y = 0; y < kGlyphSize; ++y)
            table[code + 128][static_cast<std::size_t>(y)] =
                static_cast<std::uint8_t>(~table[code][static_cast<std::size_t>(y)]);
    }
    return table;
}

// Has static storage, so the references returned below stay valid for the whole run.
constexpr std::array<Glyph, 256> kGlyphs = buildTable();

}  // namespace

std::uint8_t screenCodeForByte(std::uint8_t raw) noexcept {
    // The listing prints names in quote mode: control codes show reversed, the upper half
    // folds onto the graphics of the lower half.
    if (raw < 0x20) return static_cast<std::uint8_t>(raw + 0x80);
    // From here each test relies on the lower ranges being gone. 'A' (0x41) gives 0x01, while 0x61
    // and 0xC1 both give 0x41.
    if (raw < 0x40) return raw;
    if (raw < 0x60) return static_cast<std::uint8_t>(raw - 0x40);
    if (raw < 0x80) return static_cast<std::uint8_t>(raw - 0x20);
    if (raw < 0xA0) return static_cast<std::uint8_t>(raw + 0x40);  // reverse of 0x40–0x5F
    if (raw < 0xC0) return static_cast<std::uint8_t>(raw - 0x40);
    // 0xFF is excluded because this rule would turn it into 0x7F.
    if (raw < 0xFF) return static_cast<std::uint8_t>(raw - 0x80);
    return 0x5E;  // 0xFF is pi
}

const Glyph& glyphForScreenCode(std::uint8_t screenCode) noexcept { return kGlyphs[screenCode]; }

const Glyph& glyphForByte(std::uint8_t raw) noexcept { return kGlyphs[screenCodeForByte(raw)]; }

// The substitutes must come before the final call, which would read these characters as PETSCII
// and show other shapes. 'a' gives 1, the same code as 'A'.
int screenCodeForAscii(char32_t cp) noexcept {
    if (cp < 0x20 || cp > 0x7E) return -1;
    if (cp >= 'a' && cp <= 'z') return static_cast<int>(cp - 'a' + 1);
    if (cp == '`') return 0x27;  // closest shape: the apostrophe
    if (cp == '{') return 0x28;
    if (cp == '}') return 0x29;
    if (cp == '|') return 0x5D;
    if (cp == '~') return 0x2D;
    if (cp == '\\') return 0x4D;
    if (cp == '^') return 0x1E;
    if (cp == '_') return 0x64;
    return screenCodeForByte(static_cast<std::uint8_t>(cp));
}

std::string nameToUtf8(std::span<const std::uint8_t> raw) {
    std::string out;
    out.reserve(raw.size() * 3);
    for (std::uint8_t b : raw) {
        // For example, 0x41 becomes U+E041 and is written as EE 81 81.
        const char32_t cp = codePointForByte(b);  // U+E000..U+E0FF: three UTF-8 bytes
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

}  // namespace quillmar::charset
