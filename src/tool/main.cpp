// quillmar-tool's dispatcher, shared by quillmar-tool and its companion quillmar-session-tool:
// each executable runs the subcommands linked into it. Output goes through C stdio, which
// the subcommands use too; the iostreams' start-up is left to the one subcommand that
// needs them.
#ifdef QUILLMAR_STATIC_C_LIBRARY
#include <nss.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/common/printable_text.h"
#include "core/common/version.h"
#include "tool/command.h"
#include "tool/help_texts.h"
#include "tool/progress.h"

namespace quillmar::tool {

namespace {
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}

void write(std::FILE* out, std::string_view text) { std::fwrite(text.data(), 1, text.size(), out); }

int printAndExit(std::string_view text) {
    write(stdout, text);
    return std::fflush(stdout) == 0 ? kExitOk : kExitFailure;
}
}  // namespace

bool registerCommand(const Command& command) {
    registry().push_back(command);
    return true;
}

const std::vector<Command>& commands() { return registry(); }

void printError(std::string_view message) {
    // What the subcommand has printed so far comes first when both streams share a file.
    std::fflush(stdout);
    if (ProgressLine* progress = ProgressLine::active()) progress->clear();
    std::string line = "quillmar-tool: ";
    // Messages carry names from files and archives; none may reach the terminal raw.
    line += escapeText(message);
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
    text += "  quillmar-tool CMD --help\n  quillmar-tool --version\n";
    write(out, text);
}
}  // namespace

}  // namespace quillmar::tool

int main(int argc, char** argv) {
    using namespace quillmar::tool;
#ifdef QUILLMAR_STATIC_C_LIBRARY
    // A static C library would load the system's NSS modules to find the user's home folder
    // (the fallback when HOME is unset), and those crash a static program: only the passwd
    // file, which the C library reads itself.
    __nss_configure_lookup("passwd", "files");
#endif
    if (argc < 2) {
        printUsage(stderr);
        return kExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(stdout);
        return kExitOk;
    }
    if (name == "--version") {
        return printAndExit("quillmar-tool " + std::string(quillmar::versionText()) + "\n");
    }
    for (const auto& c : commands()) {
        if (c.name != name) continue;
        const std::vector<std::string> args(argv + 2, argv + argc);
        // Answered here for every subcommand, the companion's included, so help never
        // depends on the companion or on a subcommand's own option loop.
        if (const CommandHelp* help = findCommandHelp(c.name); help && asksForHelp(*help, args))
            return printAndExit(helpText(*help, c.usage));
        return c.run(args);
    }
    printError("unknown command '" + std::string(name) + "'");
    printUsage(stderr);
    return kExitUsage;
}
