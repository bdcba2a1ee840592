// What `quillmar-tool CMD --help` says about each subcommand. The manual page and the shell
// completion are made from that output at build time (resources/man), so the three never
// disagree. The usage line itself stays with the subcommand's registration (command.h);
// this table adds the rest.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace quillmar::tool {

struct OptionHelp {
    std::string_view name;   // "--size", "-o"
    std::string_view value;  // "WxH", empty for a switch
    std::string_view text;
};

struct ExitHelp {
    std::string_view status;  // "0", "128+N"
    std::string_view text;
};

struct CommandHelp {
    std::string_view name;
    std::string_view summary;  // one line
    std::string_view details;  // paragraphs separated by blank lines, may be empty
    std::span<const OptionHelp> options;
    std::span<const ExitHelp> exits;
};

std::span<const CommandHelp> commandHelps();
const CommandHelp* findCommandHelp(std::string_view name);

// True when ARGS asks for help: a "--help" that is no option's value and comes before "--".
bool asksForHelp(const CommandHelp& help, std::span<const std::string> args);

// The text `CMD --help` prints; `usage` is the registered usage line.
std::string helpText(const CommandHelp& help, std::string_view usage);

}  // namespace quillmar::tool
