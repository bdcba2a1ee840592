/*
 * Builds one command string from a program and its arguments, then takes it apart again into an
 * argument vector. The program is quoted when joined, so blanks in its path survive the split. The
 * splitter moves a single index forward, first through the program name and then through the
 * arguments, which follow different quoting rules.
 */
#include "platform/process/command_line.h"

namespace quillmar::process {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string trimmedProperty(std::string_view text) {
    // The cast keeps bytes from 0x80 up from counting as negative, and so being trimmed, where
    // char is signed.
    auto trimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
    return std::string(text);
}

std::string composeCommandString(std::string_view appName, std::string_view commandLine) {
    // Without a program name, the first word of commandLine becomes the program when split.
    if (appName.empty()) return std::string(commandLine);
    std::string out;
    out.reserve(appName.size() + commandLine.size() + 3);
    out += '"';
    out += appName;
    out += "\" ";
    out += commandLine;
    return out;
}

std::vector<std::string> splitCommandLine(std::string_view s) {
    std::vector<std::string> args;
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    if (i >= s.size()) return args;

    // The program name: quotes group, nothing is escaped.
    std::string program;
    bool quoted = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && isBlank(c)) {
            break;
        } else {
            program += c;
        }
    }
    // Pushed even when empty: a leading "" gives an empty program, which ProcessRunner::start
    // refuses.
    args.push_back(std::move(program));

    for (;;) {
        while (i < s.size() && isBlank(s[i])) ++i;
        if (i >= s.size()) break;
        std::string arg;
        quoted = false;
        while (i < s.size()) {
            const char c = s[i];
            if (c == '\\') {
                std::size_t backslashes = 0;
                while (i < s.size() && s[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // Three backslashes and a quote give \" as text; two give one backslash, and the
                // quote then toggles quoting.
                if (i < s.size() && s[i] == '"') {
                    arg.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                    // An even count leaves the quote to act below.
                } else {
                    arg.append(backslashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // Tested before the toggle, so "a""b" gives a"b and quoting stays on.
                if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            if (!quoted && isBlank(c)) break;
            arg += c;
            ++i;
        }
        // A lone "" arrives here as an empty argument and is kept; an unclosed quote runs to the
        // end of the string.
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace quillmar::process
