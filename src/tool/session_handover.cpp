// quillmar-tool play | sendkeys: hands the command line over to the companion executable
// (see session_commands.h). execv keeps the process, so its id, signals, standard streams
// and exit status are the companion's, exactly as if quillmar-tool ran the subcommand.
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "core/common/data_folder.h"
#include "tool/command.h"
#include "tool/session_commands.h"

namespace quillmar::tool {
namespace {

int handOver(std::string_view command, const std::vector<std::string>& args) {
    const std::string companion = (executableFolder() / kSessionToolName).string();
    std::vector<std::string> words{companion, std::string(command)};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(companion.c_str(), argv.data());
    // Only reached when the companion cannot be started.
    const int error = errno;
    printError(std::string(command) + ": cannot start " + companion + ": " + std::strerror(error));
    return kExitFailure;
}

int play(const std::vector<std::string>& args) { return handOver(kPlayCommand.name, args); }
int sendKeys(const std::vector<std::string>& args) { return handOver(kSendKeysCommand.name, args); }

}  // namespace

QUILLMAR_COMMAND(kPlayCommand.name, kPlayCommand.usage, play);
QUILLMAR_COMMAND(kSendKeysCommand.name, kSendKeysCommand.usage, sendKeys);

}  // namespace quillmar::tool
