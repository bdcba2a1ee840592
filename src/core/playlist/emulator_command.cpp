#include "core/playlist/emulator_command.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace quillmar::playlist {
namespace {

void lowerCaseAscii(std::string& text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
}

char separator(PathStyle style) { return style == PathStyle::Windows ? '\\' : '/'; }

bool isAbsolute(std::string_view path, PathStyle style) {
    if (style == PathStyle::Windows) return path.find(":\\") != std::string_view::npos;
    return !path.empty() && path.front() == '/';
}

}  // namespace

EmulatorCommand buildEmulatorCommand(const PlaylistEntry& entry, std::string_view programFolder, PathStyle style,
                                     std::vector<std::string> options) {
    EmulatorCommand command;
    const char sep = separator(style);

    std::string path = entry.d64;
    if (style == PathStyle::Windows) lowerCaseAscii(path);
    if (!isAbsolute(path, style)) {
        std::string folder(programFolder);
        if (folder.empty() || folder.back() != sep) folder += sep;
        path = folder + path;
    }

    std::string name = entry.programName;
    lowerCaseAscii(name);
    for (char& c : name) {
        if (c == '[' || c == ']' || c == ':') c = '?';
    }

    const auto lastSep = path.rfind(sep);
    command.directory = lastSep == std::string::npos ? std::string() : path.substr(0, lastSep + 1);
    command.argument = path + ':' + name;
    for (const std::string& option : options) command.commandLine += quoteArgument(option) + ' ';
    command.commandLine += quoteArgument(command.argument);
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

std::string quoteArgument(std::string_view argument) {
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
