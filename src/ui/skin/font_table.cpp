// Writes one line per font code point: "<code point hex> <eight row bytes hex>".
// Raw name bytes in each set come first, then screen codes in each set (the private-use
// ranges), then the printable ASCII characters.
#include <cstdio>

#include "core/charset/charset.h"

namespace {
void printGlyph(unsigned long codePoint, const quillmar::charset::Glyph& g) {
    std::printf("%04lX", codePoint);
    for (auto row : g) std::printf(" %02X", static_cast<unsigned>(row));
    std::printf("\n");
}
}  // namespace

int main() {
    using namespace quillmar::charset;
    for (const CharacterSet set : {CharacterSet::upperGraphics, CharacterSet::lowerUpper}) {
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            printGlyph(codePointForByte(byte, set), glyphForByte(byte, set));
        }
    }
    for (const CharacterSet set : {CharacterSet::upperGraphics, CharacterSet::lowerUpper}) {
        for (int c = 0; c < 256; ++c) {
            const auto code = static_cast<std::uint8_t>(c);
            printGlyph(codePointForScreenCode(code, set), glyphForScreenCode(code, set));
        }
    }
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        printGlyph(c, glyphForScreenCode(static_cast<std::uint8_t>(screenCodeForAscii(c))));
    return 0;
}
