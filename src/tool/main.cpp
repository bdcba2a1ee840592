#include <algorithm>
#include <iostream>

#include "tool/command.h"

namespace quillmar::tool {

namespace {
std::vector<Command>& registry() {
    static std::vector<Command> all;
    return all;
}
}  // namespace

bool registerCommand(const Command& command) {
    registry().push_back(command);
    return true;
}

const std::vector<Command>& commands() { return registry(); }

void printError(std::string_view message) { std::cerr << "quillmar-tool: " << message << '\n'; }

namespace {
void printUsage(std::ostream& out) {
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    out << "usage:\n";
    for (const auto& c : sorted) out << "  quillmar-tool " << c.usage << '\n';
}
}  // namespace

}  // namespace quillmar::tool

int main(int argc, char** argv) {
    using namespace quillmar::tool;
    if (argc < 2) {
        printUsage(std::cerr);
        return kExitUsage;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        printUsage(std::cout);
        return kExitOk;
    }
    for (const auto& c : commands()) {
        if (c.name == name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
    }
    printError("unknown command '" + std::string(name) + "'");
    printUsage(std::cerr);
    return kExitUsage;
}
