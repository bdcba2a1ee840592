#include "core/playlist/emulator_command.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "core/common/ascii.h"
#include "core/sources/source_kind.h"

namespace quillmar::playlist {
namespace {

// Characters of a lower-cased name that a tape search finds as typed, seen with VICE: the
// letters (the C64's capitals) and the signs up to '_' that VICE types as the same byte,
// but for the quote, which ends the name, the wildcards and the colon.
bool tapeFindsAsTyped(char c) {
    if (c >= 'a' && c <= 'z') return true;
    return c >= ' ' && c <= '_' && std::string_view("\"*?:").find(c) == std::string_view::npos;
}

// The name part of the autostart argument for an image of this kind.
std::string autostartName(sources::SourceKind kind, std::string_view programName) {
    std::string name = asciiLowerCase(programName);
    switch (kind) {
        case sources::SourceKind::prgFile:
        case sources::SourceKind::p00File: return {};  // the file is the program; a name is passed over
        case sources::SourceKind::t64Tape:
            // The tape is searched for a name that begins so; a wildcard, a capital or a sign
            // VICE does not type would keep the C64 searching for ever.
            name.erase(std::find_if_not(name.begin(), name.end(), tapeFindsAsTyped), name.end());
            return name;
        default:
            for (char& c : name) {
                if (c == '[' || c == ']' || c == ':') c = '?';
            }
            return name;
    }
}

// Double quotes, with backslashes before a quote doubled and the quote escaped: the form
// the command has always been shown in.
std::string quoted(std::string_view argument) {
    std::string out;
    out.reserve(argument.size() + 2);
    out += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(2 * backslashes + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    // Backslashes before the closing quote must not escape it.
    out.append(2 * backslashes, '\\');
    out += '"';
    return out;
}

}  // namespace

std::string absoluteImagePath(std::string_view path, std::string_view programFolder) {
    if (!path.empty() && path.front() == '/') return std::string(path);
    std::string folder(programFolder);
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + std::string(path);
}

EmulatorCommand buildEmulatorCommand(const PlaylistEntry& entry, std::string_view programFolder,
                                     std::vector<std::string> options) {
    EmulatorCommand command;
    std::string path = absoluteImagePath(entry.d64, programFolder);
    if (!entry.moreDisks.empty()) {
        command.disks.push_back(path);
        for (const std::string& disk : entry.moreDisks) {
            if (command.disks.size() == kMaxDisksPerEntry) break;
            command.disks.push_back(absoluteImagePath(disk, programFolder));
        }
    }

    const sources::SourceKind kind = sources::sourceKindOfName(path);
    std::string name = autostartName(kind, entry.programName);

    const auto lastSep = path.rfind('/');
    command.directory = lastSep == std::string::npos ? std::string() : path.substr(0, lastSep + 1);
    // A program file starts by itself, a tape without a name with its first program; a
    // disk's argument keeps its colon even before an empty name.
    const bool pathAlone = name.empty() && (kind == sources::SourceKind::prgFile ||
                                            kind == sources::SourceKind::p00File || kind == sources::SourceKind::t64Tape);
    command.argument = pathAlone ? path : path + ':' + name;
    command.options = std::move(options);
    command.imagePath = std::move(path);
    command.programName = std::move(name);
    return command;
}

std::vector<std::string> splitEmulatorOptions(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'') {
            const auto close = text.find('\'', i + 1);
            const auto end = close == std::string_view::npos ? text.size() : close;
            word.append(text.substr(i + 1, end - i - 1));
            i = end;
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                const bool escapes = text[i] == '\\' && i + 1 < text.size() &&
                                     std::string_view("$`\"\\\n").find(text[i + 1]) != std::string_view::npos;
                if (escapes) ++i;
                if (!(escapes && text[i] == '\n')) word += text[i];
            }
        } else if (c == '\\') {
            if (i + 1 < text.size()) {
                ++i;
                if (text[i] != '\n') word += text[i];
            }
        } else {
            word += c;
        }
    }
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::vector<std::string> emulatorArguments(std::string_view emulator, const EmulatorCommand& command) {
    std::vector<std::string> arguments{std::string(emulator)};
    arguments.insert(arguments.end(), command.options.begin(), command.options.end());
    arguments.push_back(command.argument);
    return arguments;
}

std::string argumentsText(const std::vector<std::string>& arguments) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty()) text += ' ';
        text += quoted(argument);
    }
    return text;
}

std::string commandText(std::string_view emulator, const EmulatorCommand& command) {
    return argumentsText(emulatorArguments(emulator, command));
}

bool keyFieldPressesKeys(std::string_view key) { return !key.empty() && key != "NO"; }

std::string keysForKeyField(std::string_view key) {
    if (!keyFieldPressesKeys(key)) return {};
    if (key == "Fire Joy 1") return "[Space]";
    if (key == "Fire Joy 2") return "[NumPad0]";
    if (key.find_first_of("[]{}") != std::string_view::npos) return {};
    return "[" + std::string(key) + "]";
}

std::uint32_t secondsToInterval(std::int32_t seconds) {
    if (seconds <= 0) return 0;
    const std::int64_t ms = static_cast<std::int64_t>(seconds) * 1000;
    return ms > kMaxTimerInterval ? kMaxTimerInterval : static_cast<std::uint32_t>(ms);
}

}  // namespace quillmar::playlist
