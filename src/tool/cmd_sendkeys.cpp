// quillmar-tool sendkeys: types a key text once into the main window of --pid, else the
// window whose title contains --title, the same way the playlist runner presses keys in the
// emulator; without either, into the focused window. When the window asked for is not
// found or does not take the focus nothing is typed: it says why and exits with 1.
// Useful for checking that keys reach an emulator.
#include <cstdint>
#include <limits>
#include <optional>

#include "core/keys/key_text.h"
#include "core/keys/key_sender.h"
#include "platform/x11/x11_key_sender.h"
#include "tool/command.h"
#include "tool/number_argument.h"
#include "tool/session_commands.h"

namespace quillmar::tool {

namespace {

int sendKeys(const std::vector<std::string>& args) {
    std::string title;
    std::int32_t delay = 0;
    std::int32_t hold = 50;
    std::optional<std::int64_t> pid;
    std::optional<std::string> keys;
    bool optionsDone = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsDone && a == "--") {
            optionsDone = true;
            continue;
        }
        const bool isOption = !optionsDone && (a == "--title" || a == "--delay" || a == "--hold" || a == "--pid");
        if (isOption) {
            if (i + 1 >= args.size()) {
                printError(a + " needs a value");
                return kExitUsage;
            }
            const std::string& value = args[++i];
            if (a == "--title") {
                title = value;
                continue;
            }
            std::optional<std::int64_t> number;
            if (a == "--delay") {
                number = numberArgument<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
                if (number) delay = static_cast<std::int32_t>(*number);
            } else if (a == "--hold") {
                number = numberArgument<std::int64_t>(value, 0, 10000);
                if (number) hold = static_cast<std::int32_t>(*number);
            } else {
                number = numberArgument<std::int64_t>(value, 1, std::numeric_limits<std::int32_t>::max());
                pid = number;
            }
            if (!number) {
                printError("bad value for " + a + ": '" + value + "'");
                return kExitUsage;
            }
            continue;
        }
        if (!optionsDone && a.size() > 1 && a.front() == '-' && a.rfind("--", 0) == 0) {
            printError("unknown option '" + a + "'");
            return kExitUsage;
        }
        if (keys) {
            printError("give the keys as one argument (quote them)");
            return kExitUsage;
        }
        keys = a;
    }
    if (!keys) {
        printError("no keys given");
        return kExitUsage;
    }

    auto backend = x11::makeKeySenderBackend();
    std::string whyNot;
    if (!backend->open(whyNot)) {
        printError(whyNot);
        return kExitFailure;
    }
    keys::KeySender sender(std::move(backend));
    sender.titleText = title;
    sender.keys = keys::latin1FromUtf8(*keys);  // the terminal gives UTF-8
    sender.delayMs = delay;
    sender.hold = std::chrono::milliseconds(hold);
    sender.targetPid = pid;
    const keys::SendReport report = sender.send();
    for (const std::string& dialog : report.closedDialogs) printError("closed dialog \"" + dialog + "\"");
    if (!report.sent()) {
        printError("keys not sent: " + report.whyNotSent());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

QUILLMAR_COMMAND(kSendKeysCommand.name, kSendKeysCommand.usage, sendKeys);

}  // namespace quillmar::tool
