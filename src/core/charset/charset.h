// The C64's two character sets as our own 8 × 8 glyphs (upper case/graphics, and lower/upper
// case, 256 screen codes each, 80-FF the reverse of 00-7F) and the rules that turn each raw
// byte of a C64 name into the glyph a C64 shows for it.
//
// A directory listing prints names in quote mode, so every byte has a visible glyph:
// control codes (0x00–0x1F, 0x80–0x9F) appear as reverse-video characters, shifted and
// graphic codes as the graphics of the set in use. The font built from these glyphs maps
// raw byte b to kRawCodePointBase + b (upper case set) or kLowerRawCodePointBase + b (lower
// case set), so any name can be drawn exactly in either set and turned back into its bytes;
// screen codes have ranges of their own for texts that are no C64 bytes (GEOS's ASCII names).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quillmar::charset {

inline constexpr int kGlyphSize = 8;  // pixels per side

// Eight rows from top to bottom; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphSize>;

// What Shift+Commodore switches between on a C64.
enum class CharacterSet : std::uint8_t { upperGraphics, lowerUpper };

inline constexpr const char* kFontFaceName = "CBM-Directory-Charset/zr!";
inline constexpr char32_t kRawCodePointBase = 0xE000;
inline constexpr char32_t kLowerRawCodePointBase = 0xE100;
inline constexpr char32_t kScreenCodePointBase = 0xE200;
inline constexpr char32_t kLowerScreenCodePointBase = 0xE300;

// The screen code (0x00–0xFF; 0x80 and up are reverse video) a directory shows for a raw
// byte; the same in both sets.
std::uint8_t screenCodeForByte(std::uint8_t raw) noexcept;

// The glyph of a screen code, reverse-video codes already inverted.
const Glyph& glyphForScreenCode(std::uint8_t screenCode, CharacterSet set = CharacterSet::upperGraphics) noexcept;

// The glyph a C64 directory shows for a raw name byte.
const Glyph& glyphForByte(std::uint8_t raw, CharacterSet set = CharacterSet::upperGraphics) noexcept;

// The code point our font uses for a raw byte in a set.
constexpr char32_t codePointForByte(std::uint8_t raw, CharacterSet set = CharacterSet::upperGraphics) noexcept {
    return (set == CharacterSet::lowerUpper ? kLowerRawCodePointBase : kRawCodePointBase) + raw;
}

constexpr char32_t codePointForScreenCode(std::uint8_t screenCode, CharacterSet set) noexcept {
    return (set == CharacterSet::lowerUpper ? kLowerScreenCodePointBase : kScreenCodePointBase) + screenCode;
}

// The raw byte a code point of our font stands for (in either set), or -1 for any other
// code point.
constexpr int byteForCodePoint(char32_t cp) noexcept {
    return cp >= kRawCodePointBase && cp < kRawCodePointBase + 512 ? static_cast<int>((cp - kRawCodePointBase) & 0xFF)
                                                                   : -1;
}

// The screen code the font also shows for printable ASCII (0x20–0x7E), so that host texts such
// as "PLAYING:" render in the C64 look; lower-case letters show as the upper-case set's letters.
// Returns -1 for any other character.
int screenCodeForAscii(char32_t cp) noexcept;

// The code point for a byte of an ASCII text, as GEOS shows its file names: letters in their
// own case from the lower/upper case set, the rest by screenCodeForAscii; a byte that is no
// printable ASCII keeps its C64 glyph.
char32_t codePointForAsciiByte(std::uint8_t byte) noexcept;

// A raw C64 name as UTF-8 text in our font's code points.
std::string nameToUtf8(std::span<const std::uint8_t> raw, CharacterSet set = CharacterSet::upperGraphics);

}  // namespace quillmar::charset
