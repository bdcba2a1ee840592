// The runner's quoted argument, split by the process runner's rules, is the one argument
// again, whatever bytes the image path and the program name hold.
#include <gtest/gtest.h>

#include "core/playlist/emulator_command.h"
#include "platform/process/command_line.h"

namespace quillmar::playlist {
namespace {

TEST(EmulatorCommandLine, SplitsBackIntoOneArgument) {
    const char* const names[] = {"hello", "say \"hi\"", "end\\", "a\\\"b\\\\", "tab\there", "  x  ", "\xC1\xA0", ""};
    const char* const images[] = {"/d/x.d64", "/a b/c\\d/\"e\".d64", "rel/x.d64"};
    for (const char* image : images) {
        for (const char* name : names) {
            const PlaylistEntry entry{image, name, "1", "NO", "1", "1"};
            const EmulatorCommand cmd = buildEmulatorCommand(entry, "/opt/q");
            const auto args = process::splitCommandLine(
                process::composeCommandString("/usr/bin/x64sc", process::trimmedProperty(cmd.commandLine)));
            ASSERT_EQ(args.size(), 2u) << cmd.commandLine;
            EXPECT_EQ(args[0], "/usr/bin/x64sc");
            EXPECT_EQ(args[1], cmd.argument) << cmd.commandLine;
        }
    }
}

}  // namespace
}  // namespace quillmar::playlist
