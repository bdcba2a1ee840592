/*
 * Checks building an attach command as one newline-terminated line, and reading a monitor reply
 * that arrives in arbitrary pieces, where a fresh reader per case counts prompts, detects failure
 * text and caps what it stores.
 */
#include <gtest/gtest.h>

#include "core/vice_monitor/text_monitor.h"

namespace quillmar::vice_monitor {
namespace {

TEST(TextMonitor, AttachCommandQuotesThePathAndRefusesWhatWouldBreakTheLine) {
    EXPECT_EQ(attachCommand("/d/my disk.d64", 8).value(), "attach \"/d/my disk.d64\" 8\n");
    // A quote inside the path goes through unescaped.
    EXPECT_EQ(attachCommand("/d/q\"uote.d64", 9).value(), "attach \"/d/q\"uote.d64\" 9\n");
    // The fixed part takes 12 bytes: 8 for attach, space and opening quote, then closing quote,
    // space, one-digit unit and newline. This path therefore fills the limit exactly, and one more
    // byte is refused below.
    const std::string longest(kMaxTextCommandBytes - 12, 'a');
    EXPECT_TRUE(attachCommand(longest, 8).ok());
    for (const auto& [path, unit] : {std::pair<std::string, int>{"", 8},
                                     {"a\nquit", 8},
                                     {"a\rb", 8},
                                     {std::string("a\0b", 3), 8},
                                     {longest + "a", 8},
                                     {"a.d64", 7},
                                     {"a.d64", 12}}) {
        SCOPED_TRACE(path + " " + std::to_string(unit));
        const auto r = attachCommand(path, unit);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.failure().kind, FailureKind::invalidArgument);
    }
}

TEST(TextMonitor, CountsPromptsWhereverTheTextIsCut) {
    const std::string reply = "(C:$e5cf) Failed.\n(C:$e5cf) ";
    // Both end positions are included, so an empty feed before or after the whole reply must
    // change nothing.
    for (std::size_t cut = 0; cut <= reply.size(); ++cut) {
        TextReplyReader reader;
        reader.feed(std::string_view(reply).substr(0, cut));
        reader.feed(std::string_view(reply).substr(cut));
        ASSERT_EQ(reader.prompts(), 2) << "cut at " << cut;
        EXPECT_TRUE(reader.reportsFailure());
    }
    TextReplyReader fine;
    fine.feed("(C:$e5d4) (8:$0300) ");
    EXPECT_EQ(fine.prompts(), 2);
    EXPECT_FALSE(fine.reportsFailure());
    TextReplyReader error;
    error.feed("(C:$e5d4) ERROR -- Expecting a filename:\n  attach \"x\n(C:$e5d4) ");
    EXPECT_TRUE(error.reportsFailure());
}

TEST(TextMonitor, ReplyIsBounded) {
    TextReplyReader reader;
    const std::string chunk(4096, 'x');
    // Feeds 163840 bytes in total, which has to exceed kMaxReplyBytes for the overflow check to
    // hold.
    for (int i = 0; i < 40; ++i) reader.feed(chunk);
    EXPECT_TRUE(reader.overflowed());
    EXPECT_EQ(reader.text().size(), TextReplyReader::kMaxReplyBytes);
}

}  // namespace
}  // namespace quillmar::vice_monitor
