// Subcommands of quillmar-tool. Each lives in its own file and registers itself with
// QUILLMAR_COMMAND, so main() only dispatches.
//
// Exit statuses shared by every subcommand: 0 success, 1 a file or device problem,
// 2 a usage error.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillmar::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// args excludes the program and subcommand names.
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    std::string_view name;
    std::string_view usage;  // one line, without the program name
    CommandFunction run;
};

bool registerCommand(const Command& command);
const std::vector<Command>& commands();

// Prints "quillmar-tool: MESSAGE" on stderr.
void printError(std::string_view message);

}  // namespace quillmar::tool

#define QUILLMAR_COMMAND_CONCAT2(a, b) a##b
#define QUILLMAR_COMMAND_CONCAT(a, b) QUILLMAR_COMMAND_CONCAT2(a, b)
#define QUILLMAR_COMMAND(name, usage, function)                                   \
    [[maybe_unused]] static const bool QUILLMAR_COMMAND_CONCAT(registered_, __LINE__) = \
        ::quillmar::tool::registerCommand({name, usage, function})
