// TAmicaPicL: the $C2 run packing, the 10300-byte limit, the multicolour pens and the
// background that outlives a refused file.
#include <array>

#include <gtest/gtest.h>

#include "core/pictures/amica_decoder.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;
using testing::decodeAs;
using testing::codeAt;

// The C64 memory from $4000: bitmap, screen RAM at 8000, colour RAM at 9000, background at
// 10000.
ByteVector amicaMemory(std::uint8_t bitmap0, std::uint8_t screen0, std::uint8_t colour0, std::uint8_t background) {
    ByteVector m(10001, 0);
    m[0] = bitmap0;
    m[8000] = screen0;
    m[9000] = colour0;
    m[10000] = background;
    return m;
}

ByteVector amicaFile(const ByteVector& memory, std::size_t padTo = 0) {
    ByteVector file = testing::withLoadAddress(0x4000, testing::packRuns(memory, 0xC2));
    if (file.size() < padTo) file.resize(padTo, 0x33);
    return file;
}

std::array<int, 8> firstCellLine(const Picture& d) {
    std::array<int, 8> out{};
    for (int x = 0; x < 8; ++x) out[static_cast<std::size_t>(x)] = codeAt(d, x, 0);
    return out;
}

TEST(AmicaDecoder, DecodesPairsThroughScreenColourRamAndBackground) {
    Picture d;
    d = decodeAs("amica", amicaFile(amicaMemory(0x1B, 0x52, 0xF7, 0x06)));
    EXPECT_EQ(d.width(), 320);
    EXPECT_EQ(d.height(), 200);
    EXPECT_EQ((firstCellLine(d)), (std::array<int, 8>{6, 6, 5, 5, 2, 2, 7, 7}));
    EXPECT_EQ(codeAt(d, 319, 199), 6);  // empty bitmap bytes show the background
}

TEST(AmicaDecoder, RunItems) {
    // C2 00 07 writes nothing, C2 05 07 five 07s: bitmap lines 0-4 of cell 0, pairs 00 00 01 11.
    const ByteVector m = amicaMemory(0, 0x30, 0x0E, 0);
    ByteVector packed{0xC2, 0x00, 0x07, 0xC2, 0x05, 0x07};
    const ByteVector tail = testing::packRuns(ByteVector(m.begin() + 5, m.end()), 0xC2);
    packed.insert(packed.end(), tail.begin(), tail.end());
    Picture d;
    d = decodeAs("amica", testing::withLoadAddress(0x4000, packed));
    for (int line = 0; line < 5; ++line) {
        EXPECT_EQ(codeAt(d, 4, line), 3) << line;   // pair 01: screen high nibble
        EXPECT_EQ(codeAt(d, 6, line), 14) << line;  // pair 11: colour RAM
    }
    EXPECT_EQ(codeAt(d, 4, 5), 0);
}

TEST(AmicaDecoder, RecognisesByLoadAddressAndLength) {
    struct Case {
        std::uint16_t load;
        std::size_t size;
        bool decoded;
    } cases[] = {{0x4000, 10299, true}, {0x4000, 10300, false}, {0x4001, 5000, false}, {0x6000, 5000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        ByteVector file = amicaFile(amicaMemory(0x1B, 0x52, 0xF7, 0x06), c.size);
        file[0] = static_cast<std::uint8_t>(c.load);
        file[1] = static_cast<std::uint8_t>(c.load >> 8);
        ASSERT_EQ(file.size(), c.size);
        Picture d;
        d = decodeAs("amica", file);
        // Bytes after the item that reaches 10001 are never unpacked, so padding is harmless.
        EXPECT_EQ(codeAt(d, 2, 0), c.decoded ? 5 : 0);
        EXPECT_EQ(codeAt(d, 0, 0), c.decoded ? 6 : 0);
    }
}

TEST(AmicaDecoder, RefusedFileIsBlack) {
    const Picture d = decodeAs("amica", ByteVector(64, 0xFF));
    EXPECT_EQ(d.width(), 320);
    EXPECT_EQ(codeAt(d, 2, 0), 0);
    EXPECT_EQ(codeAt(d, 319, 199), 0);
}

}  // namespace
}  // namespace quillmar::pictures
