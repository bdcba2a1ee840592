#include "core/vice_monitor/text_monitor.h"

#include <cctype>

namespace quillmar::vice_monitor {
namespace {

bool isHexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// "(C:$e5cf) ": the memory space (C for the computer, 8-11 for a drive) and the PC.
constexpr std::size_t kPromptSize = 10;
bool promptAt(std::string_view text, std::size_t at) {
    if (at + kPromptSize > text.size()) return false;
    const std::string_view p = text.substr(at, kPromptSize);
    return p[0] == '(' && std::isalnum(static_cast<unsigned char>(p[1])) && p[2] == ':' && p[3] == '$' &&
           isHexDigit(p[4]) && isHexDigit(p[5]) && isHexDigit(p[6]) && isHexDigit(p[7]) && p[8] == ')' &&
           p[9] == ' ';
}

}  // namespace

Result<std::string> attachCommand(std::string_view path, int unit) {
    if (unit < 8 || unit > 11) return failure(FailureKind::invalidArgument, "drive " + std::to_string(unit));
    if (path.empty()) return failure(FailureKind::invalidArgument, "the disk image path is empty");
    // A line break would end the command early; the monitor reads C strings.
    if (path.find_first_of(std::string_view("\n\r\0", 3)) != std::string_view::npos)
        return failure(FailureKind::invalidArgument, "the disk image path holds a line break or a NUL byte");
    // The monitor takes the longest quoted text as the name, so a '"' inside the path is fine.
    std::string line = "attach \"" + std::string(path) + "\" " + std::to_string(unit) + "\n";
    if (line.size() > kMaxTextCommandBytes)
        return failure(FailureKind::invalidArgument, "the disk image path is " + std::to_string(path.size()) +
                                                         " bytes, too long for the text monitor's line");
    return line;
}

void TextReplyReader::feed(std::string_view text) {
    if (text_.size() + text.size() > kMaxReplyBytes) {
        overflowed_ = true;
        text = text.substr(0, kMaxReplyBytes - text_.size());
    }
    text_.append(text);
    // A prompt may straddle two pieces: start where no prompt could complete before.
    std::size_t at = scanned_;
    while (at + kPromptSize <= text_.size()) at += promptAt(text_, at) ? (++prompts_, kPromptSize) : 1;
    scanned_ = at;
}

bool TextReplyReader::reportsFailure() const {
    return text_.find("Failed") != std::string::npos || text_.find("ERROR") != std::string::npos;
}

}  // namespace quillmar::vice_monitor
