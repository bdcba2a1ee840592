// quillmar-tool's dispatcher, shared by quillmar-tool and its companion quillmar-session-tool:
// each executable runs the subcommands linked into it. Output goes through C stdio, which
// the subcommands use too; the iostreams' start-up is left to the one subcommand that
// needs them.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tool/command.h"

namespace quillmar::tool {

namespace {
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

void write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }
}  // namespace

bool registerCommand(const Command& command) {
    registry().push_back(command);
    return true;
}

const std::vector<Command>& commands() { return registry(); }

void printError(std::string_view message) {
    // What the subcommand has printed so far comes first when both streams share a file.
    std::fflush(stdout);
    std::string line = "quillmar-tool: ";
    line += message;
    line += '\n';
    write(stderr, line);
}

namespace {
void printUsage(std::FILE* out) {
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    std::string text = "usage:\n";
    for (const auto& c : sorted) {
        text += "  quillmar-tool ";
        text += c.usage;
        text += '\n';
    }
    write(out, text);
}
}  // namespace

}  // namespace quillmar::tool

int main(int argc, char** argv) {
    using namespace quillmar::tool;
    if (argc < 2) {
        printUsage(stderr);
        return kExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return kExitOk;
    }
    for (const auto& c : commands()) {
        if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    printError("unknown command '" + std::string(name) + "'");
    printUsage(stderr);
    return kExitUsage;
}
