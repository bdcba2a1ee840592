// Glyph tables and byte-to-glyph rules of the C64 character sets.
#include "core/charset/charset.h"

#include <string_view>

namespace quillmar::charset {
namespace {

constexpr std::string_view kArt[128] = {
#include "core/charset/glyphs.inc"
};

// Reads the 64 characters row by row; a '#' sets its bit, the leftmost column going to bit 7, so
// "#......#" becomes 0x81. The length is not tested here but by the two checks on the art tables.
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

constexpr bool artIsWellFormed() {
    for (std::string_view art : kArt) {
        // An entry missing from the include leaves an empty view in the fixed array of 128, so the
        // size test also catches a list that is too short.
        if (art.size() != kGlyphSize * kGlyphSize) return false;
        for (char c : art)
            if (c != '#' && c != '.') return false;
    }
    return true;
}
static_assert(artIsWellFormed(), "every glyph is 8 rows of 8 '#' or '.'");

struct LowerArt {
    std::uint8_t code;
    std::string_view art;
};

constexpr LowerArt kLowerArt[] = {
#include "core/charset/glyphs_lower.inc"
};

// The lower case set's own glyphs are the 26 small letters and four graphics; its capitals
// are the upper case set's letters.
constexpr bool lowerArtIsComplete() {
    int letters = 0, others = 0;
    for (const LowerArt& g : kLowerArt) {
        if (g.art.size() != kGlyphSize * kGlyphSize) return false;
        if (g.code >= 0x01 && g.code <= 0x1A) ++letters;
        else if (g.code == 0x5E || g.code == 0x5F || g.code == 0x69 || g.code == 0x7A) ++others;
        else return false;
    }
    return letters == 26 && others == 4 && std::size(kLowerArt) == 30;
}
static_assert(lowerArtIsComplete(), "the lower case set differs in a-z, 5E, 5F, 69 and 7A");

using GlyphTable = std::array<Glyph, 256>;

// Inverts 0x00-0x7F into 0x80-0xFF, overwriting what was there. Call it last: a glyph changed in
// the lower half afterwards would no longer match its reverse.
constexpr void fillReverse(GlyphTable& table) {
    for (std::size_t code = 0; code < 128; ++code) {
        for (int y = 0; y < kGlyphSize; ++y)
            table[code + 128][static_cast<std::size_t>(y)] =
                static_cast<std::uint8_t>(~table[code][static_cast<std::size_t>(y)]);
    }
}

constexpr GlyphTable buildUpperTable() {
    GlyphTable table{};
    for (std::size_t code = 0; code < 128; ++code) table[code] = parseGlyph(kArt[code]);
    fillReverse(table);
    return table;
}

constexpr GlyphTable kUpperGlyphs = buildUpperTable();

// Starts as a copy of the upper case set, puts the capitals of 0x01-0x1A at 0x41-0x5A and then
// lays the set's own glyphs over the result. The reverse half must be filled again, since the
// copied one still mirrors the other set.
constexpr GlyphTable buildLowerTable() {
    GlyphTable table = kUpperGlyphs;
    for (std::size_t code = 0x41; code <= 0x5A; ++code) table[code] = kUpperGlyphs[code - 0x40];
    for (const LowerArt& g : kLowerArt) table[g.code] = parseGlyph(g.art);
    fillReverse(table);
    return table;
}

constexpr GlyphTable kLowerGlyphs = buildLowerTable();

}  // namespace

// The tests climb, so each needs only its upper bound: 0x41 gives 0x01, 0x12 gives 0x92. The
// mapping can't be undone, as 0x61 and 0xC1 both give 0x41.
std::uint8_t screenCodeForByte(std::uint8_t raw) noexcept {
    // The listing prints names in quote mode: control codes show reversed, the upper half
    // folds onto the graphics of the lower half.
    if (raw < 0x20) return static_cast<std::uint8_t>(raw + 0x80);
    if (raw < 0x40) return raw;
    if (raw < 0x60) return static_cast<std::uint8_t>(raw - 0x40);
    if (raw < 0x80) return static_cast<std::uint8_t>(raw - 0x20);
    if (raw < 0xA0) return static_cast<std::uint8_t>(raw + 0x40);  // reverse of 0x40–0x5F
    if (raw < 0xC0) return static_cast<std::uint8_t>(raw - 0x40);
    // 0xFF is kept out of this range, where it would land on 0x7F instead of pi.
    if (raw < 0xFF) return static_cast<std::uint8_t>(raw - 0x80);
    return 0x5E;  // 0xFF is pi
}

const Glyph& glyphForScreenCode(std::uint8_t screenCode, CharacterSet set) noexcept {
    return set == CharacterSet::lowerUpper ? kLowerGlyphs[screenCode] : kUpperGlyphs[screenCode];
}

const Glyph& glyphForByte(std::uint8_t raw, CharacterSet set) noexcept {
    return glyphForScreenCode(screenCodeForByte(raw), set);
}

// The fixed cases must come before the last line: screenCodeForByte reads its byte as PETSCII and
// would turn '_' into 0x1F and '{' into 0x5B. Only 0x20-0x5B and ']' get that far.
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

// Small letters become screen codes 0x01-0x1A, so 'a' is U+E301; a capital's byte is already its
// screen code in that set, so 'A' is U+E341.
char32_t codePointForAsciiByte(std::uint8_t byte) noexcept {
    if (byte >= 'a' && byte <= 'z') return codePointForScreenCode(static_cast<std::uint8_t>(byte - 0x60), CharacterSet::lowerUpper);
    if (byte >= 'A' && byte <= 'Z') return codePointForScreenCode(byte, CharacterSet::lowerUpper);
    const int code = screenCodeForAscii(byte);
    if (code < 0) return codePointForByte(byte);
    return codePointForScreenCode(static_cast<std::uint8_t>(code), CharacterSet::upperGraphics);
}

std::string nameToUtf8(std::span<const std::uint8_t> raw, CharacterSet set) {
    std::string out;
    out.reserve(raw.size() * 3);
    for (std::uint8_t b : raw) {
        const char32_t cp = codePointForByte(b, set);  // U+E000..U+E1FF: three UTF-8 bytes
        // Writes the three-byte form directly: byte 0x41 in the upper case set is U+E041 and
        // becomes EE 81 81.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

}  // namespace quillmar::charset
