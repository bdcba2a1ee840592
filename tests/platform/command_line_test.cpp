/*
 * Checks how one command string is built and taken apart again. A table of lines and expected
 * arguments drives splitCommandLine. The second test trims a program path and an argument string,
 * joins them with composeCommandString and splits the result, so these functions must agree on
 * quoting.
 */
#include "platform/process/command_line.h"

#include <gtest/gtest.h>

namespace quillmar::process {
namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, FollowsTheWindowsRules) {
    // In arguments, backslashes are special only before a quote: the two in a\\"b c" give one
    // backslash and a quote that opens a quoted part, so the result is a\b c. An odd one left over
    // makes the quote literal, as in a\"b.
    const std::pair<std::string, Args> cases[] = {
        {R"("/opt/my vice/x64sc" "/d/demo.d64:hello")", {"/opt/my vice/x64sc", "/d/demo.d64:hello"}},
        {"a b   c", {"a", "b", "c"}},
        {"prog\t\"x\"", {"prog", "x"}},
        {R"(prog "a b" c)", {"prog", "a b", "c"}},
        {R"(prog a\"b)", {"prog", "a\"b"}},
        {R"(prog a\\"b c")", {"prog", "a\\b c"}},
        {R"(prog a\\\"b)", {"prog", "a\\\"b"}},
        {R"(prog a\\b)", {"prog", "a\\\\b"}},
        {R"(prog "a""b")", {"prog", "a\"b"}},
        {R"(prog "" x)", {"prog", "", "x"}},
        {R"(prog "unterminated)", {"prog", "unterminated"}},
        {R"(prog trailing\)", {"prog", "trailing\\"}},
        // The program name keeps its backslashes.
        {R"("C:\dir\" x)", {"C:\\dir\\", "x"}},
        {R"(C:\a\"b)", {"C:\\a\\b"}},
        {"", {}},
        {"  \t ", {}},
        // Shell syntax is just text: nothing here is run.
        {"prog a;rm -rf ~ $(id) | y `z`", {"prog", "a;rm", "-rf", "~", "$(id)", "|", "y", "`z`"}},
    };
    for (const auto& [line, args] : cases) EXPECT_EQ(splitCommandLine(line), args) << line;
}

TEST(CommandString, QuotesTheProgramAndTrimsBothProperties) {
    EXPECT_EQ(composeCommandString("/opt/my vice/x64sc", "a b"), "\"/opt/my vice/x64sc\" a b");
    // An empty program adds no pair of quotes, which would split into an empty first argument.
    EXPECT_EQ(composeCommandString("", "x y"), "x y");
    EXPECT_EQ(trimmedProperty(" \t\x01 /opt/my vice/x64sc \r\n"), "/opt/my vice/x64sc");
    EXPECT_EQ(trimmedProperty("\x1f"), "");
    EXPECT_EQ(splitCommandLine(composeCommandString(trimmedProperty("  /opt/my vice/x64sc "),
                                                    trimmedProperty("  \"/d/a b.d64:demo\"  -warp "))),
              (Args{"/opt/my vice/x64sc", "/d/a b.d64:demo", "-warp"}));
}

}  // namespace
}  // namespace quillmar::process
