/*
 * Checks the two escaped forms of arbitrary bytes: one for display, which keeps valid UTF-8
 * readable, and a TSV form in plain ASCII that can be turned back into the original bytes.
 */
#include "core/common/printable_text.h"

#include <gtest/gtest.h>

namespace quillmar {
namespace {

TEST(PrintableText, ControlBytesAndBrokenUtf8AreEscapedForPeople) {
    // The display form leaves a backslash alone, so a real newline and the typed text \x0A look
    // the same in it. The TSV form doubles backslashes, which is why only that column is unescaped
    // below.
    const struct {
        std::string raw, display, tsv;
    } cases[] = {
        {"disk 1.d64", "disk 1.d64", "disk 1.d64"},
        {"M\xC3\xBCller \xE2\x99\xA0", "M\xC3\xBCller \xE2\x99\xA0", "M\\xC3\\xBCller \\xE2\\x99\\xA0"},
        {"a\nb\tc\x1B[2J\x07\x7F", "a\\x0Ab\\x09c\\x1B[2J\\x07\\x7F", "a\\x0Ab\\x09c\\x1B[2J\\x07\\x7F"},
        {"C:\\dir", "C:\\dir", "C:\\\\dir"},
        {"\xC2\x9B" "2J", "\\xC2\\x9B2J", "\\xC2\\x9B2J"},          // C1 CSI, in UTF-8
        {"\x9B" "2J", "\\x9B2J", "\\x9B2J"},                        // C1 CSI, a lone byte
        {"\xC0\x9B \xED\xA0\x80 \xF4\x90\x80\x80", "\\xC0\\x9B \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80",
         "\\xC0\\x9B \\xED\\xA0\\x80 \\xF4\\x90\\x80\\x80"},  // overlong, surrogate, past U+10FFFF
        {"end\xE2\x99", "end\\xE2\\x99", "end\\xE2\\x99"},           // cut off
        {std::string("\0", 1), "\\x00", "\\x00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeText(c.raw), c.display) << c.raw;
        EXPECT_EQ(escapeText(c.raw, TextEscape::tsv), c.tsv) << c.raw;
        EXPECT_EQ(unescapeTsv(c.tsv), c.raw);
    }
}

TEST(PrintableText, TheTsvFormRoundTripsEveryByteAndRefusesMalformedEscapes) {
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(unescapeTsv(escapeText(all, TextEscape::tsv)), all);
    // In order: a lone backslash, one hex digit, a non-hex digit, an unknown escape, and no
    // digits.
    for (const char* bad : {"\\", "\\x4", "\\xG0", "\\q", "abc\\x"}) EXPECT_EQ(unescapeTsv(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace quillmar
