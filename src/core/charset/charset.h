// The C64 directory character set: our own 8 × 8 glyphs of the upper-case/graphics set and
// the rules that turn each raw byte of a C64 name into the glyph a C64 shows for it.
//
// A directory listing prints names in quote mode, so every byte has a visible glyph:
// control codes (0x00–0x1F, 0x80–0x9F) appear as reverse-video characters, shifted and
// graphic codes as the graphics of the upper-case set. The font built from these glyphs
// maps raw byte b to the private-use code point kRawCodePointBase + b, so any name can be
// drawn exactly and turned back into its bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace quillmar::charset {

inline constexpr int kGlyphSize = 8;  // pixels per side

// Eight rows from top to bottom; bit 7 of a row is its leftmost pixel.
using Glyph = std::array<std::uint8_t, kGlyphSize>;

inline constexpr const char* kFontFaceName = "CBM-Directory-Charset/zr!";
inline constexpr char32_t kRawCodePointBase = 0xE000;

// The screen code (0x00–0xFF; 0x80 and up are reverse video) a directory shows for a raw byte.
std::uint8_t screenCodeForByte(std::uint8_t raw) noexcept;

// The glyph of a screen code, reverse-video codes already inverted.
const Glyph& glyphForScreenCode(std::uint8_t screenCode) noexcept;

// The glyph a C64 directory shows for a raw name byte.
const Glyph& glyphForByte(std::uint8_t raw) noexcept;

// The code point our font uses for a raw byte: kRawCodePointBase + raw.
constexpr char32_t codePointForByte(std::uint8_t raw) noexcept { return kRawCodePointBase + raw; }

// The raw byte a code point of our font stands for, or -1 for any other code point.
constexpr int byteForCodePoint(char32_t cp) noexcept {
    return cp >= kRawCodePointBase && cp < kRawCodePointBase + 256 ? static_cast<int>(cp - kRawCodePointBase)
                                                                   : -1;
}

// The screen code the font also shows for printable ASCII (0x20–0x7E), so that host texts such
// as "PLAYING:" render in the C64 look; lower-case letters show as the upper-case set's letters.
// Returns -1 for any other character.
int screenCodeForAscii(char32_t cp) noexcept;

// A raw C64 name as UTF-8 text in our font's code points.
std::string nameToUtf8(std::span<const std::uint8_t> raw);

}  // namespace quillmar::charset
