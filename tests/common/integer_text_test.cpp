/*
 * Checks which texts parse as a 32-bit signed integer, in decimal or in hexadecimal after $ or 0x,
 * and which are refused.
 */
#include "core/common/integer_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace quillmar {
namespace {

// Playlist fields and picture definitions share these numbers.
TEST(IntegerText, ReadsTheWayTheFilesWereWritten) {
    // Blanks and tabs may lead but not trail. Decimal values must fit the signed range, so
    // 2147483648 is refused, whereas $FFFFFFFF is taken as a 32-bit pattern and gives -1. A sign
    // may precede the $.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"12", 12},
        {"  7", 7},
        {"+5", 5},
        {"-5", -5},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
        {"12 ", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"1e3", std::nullopt},
        {"x", std::nullopt},
        {"--1", std::nullopt},
        {"10", 10},
        {"$1F", 31},
        {"$6000", 0x6000},
        {"0x10", 16},
        {"\t7", 7},
        {"$FFFFFFFF", -1},
        {"-$10", -16},
        {"12a", std::nullopt},
        {"$", std::nullopt},
        {"$ZZ", std::nullopt},
        {"99999999999", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(parseIntegerText(text), value) << '"' << text << '"';
}

}  // namespace
}  // namespace quillmar
