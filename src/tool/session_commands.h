// The desktop-session subcommands. They need Qt's settings, X11 and the process runner,
// which the disk and picture subcommands should not load at every start, so they live in a
// companion executable installed beside quillmar-tool. quillmar-tool lists them with its
// own subcommands and hands them over with execv (same process, same arguments), so users
// still type `quillmar-tool play ...`.
//
// A new session subcommand gets its name and usage line here, its file in the companion's
// source list (CMakeLists.txt) and a handover in session_handover.cpp.
#pragma once

#include <string_view>

namespace quillmar::tool {

struct SessionCommand {
    std::string_view name;
    std::string_view usage;  // as in Command
};

inline constexpr SessionCommand kPlayCommand{
    "play",
    "play [--emulator PATH] [--emulator-options TEXT] [--from N] [--shuffle] [--repeat] [--per-entry] "
    "[--screens DIR] PLAYLIST  (emulator output: "
    "${XDG_STATE_HOME:-~/.local/state}/quillmar/emulator.log)"};
inline constexpr SessionCommand kSendKeysCommand{
    "sendkeys", "sendkeys [--title TEXT] [--delay MS] [--hold MS] [--pid PID] KEYS"};

// The companion's file name, looked up in the folder of the running quillmar-tool.
inline constexpr std::string_view kSessionToolName = "quillmar-session-tool";

}  // namespace quillmar::tool
