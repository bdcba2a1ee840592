#include "core/common/byte_reader.h"

#include <array>

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(ByteReader, ReadsLittleEndianAndStopsAtTheEnd) {
    const std::array<std::uint8_t, 3> data{0x01, 0x08, 0xFF};
    ByteReader r(data);
    EXPECT_EQ(r.u16le(), 0x0801);
    EXPECT_EQ(r.remaining(), 1u);
    EXPECT_THROW(r.u16le(), ByteReader::OutOfRange);
    EXPECT_EQ(r.position(), 2u);  // a failed read does not move
    EXPECT_EQ(r.u8(), 0xFF);
    EXPECT_THROW(r.u8(), ByteReader::OutOfRange);
    EXPECT_EQ(r.u8Or(7), 7);
    EXPECT_THROW(r.seek(4), ByteReader::OutOfRange);
    EXPECT_EQ(r.atOr(99, 0), 0);
    EXPECT_THROW(r.bytes(static_cast<std::size_t>(-1)), ByteReader::OutOfRange);  // no overflow in the check
}

}  // namespace
}  // namespace quillmar
