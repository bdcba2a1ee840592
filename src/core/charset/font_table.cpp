// Writes one line per font code point: "<code point hex> <eight row bytes hex>".
// Raw name bytes come first (the private-use range), then the printable ASCII characters.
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
    for (int b = 0; b < 256; ++b) printGlyph(codePointForByte(static_cast<std::uint8_t>(b)), glyphForByte(static_cast<std::uint8_t>(b)));
    for (char32_t c = 0x20; c <= 0x7E; ++c)
        printGlyph(c, glyphForScreenCode(static_cast<std::uint8_t>(screenCodeForAscii(c))));
    return 0;
}
