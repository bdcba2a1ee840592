// One updating line on standard error, "37/144 NAME", for subcommands that work through
// many files or entries. It is drawn only when standard error is a terminal, so logs,
// pipes and scripts see exactly what they saw before.
//
// Anything else written to the same terminal while the line shows should call clear()
// first (and redraw() after), or it lands behind the counter; printError does so for the
// line that is active.
#pragma once

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "core/common/printable_text.h"

namespace quillmar::tool {

class ProgressLine {
public:
    explicit ProgressLine(std::size_t total) : total_(total), terminal_(::isatty(STDERR_FILENO) == 1) {
        active() = this;
    }
    ~ProgressLine() {
        clear();
        if (active() == this) active() = nullptr;
    }

    // The line most recently started and still alive, if any.
    static ProgressLine*& active() {
        static ProgressLine* line = nullptr;
        return line;
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Counts one more item and shows it under NAME (host text, UTF-8).
    void next(std::string_view name) {
        ++done_;
        text_ = std::to_string(done_) + '/' + std::to_string(total_) + ' ' + escapeText(name);
        redraw();
    }

    void clear() {
        if (!drawn_) return;
        drawn_ = false;
        write("\r\033[K");
    }

    void redraw() {
        if (!terminal_ || text_.empty()) return;
        drawn_ = true;
        write("\r" + fitted(text_, columns()) + "\033[K");
    }

    // At most `width - 1` characters, so the line never wraps (a wrapped line cannot be
    // redrawn in place). Characters are counted as UTF-8 lead bytes.
    static std::string fitted(const std::string& text, std::size_t width) {
        std::size_t characters = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
            if (++characters >= width) return text.substr(0, i);
        }
        return text;
    }

private:
    static std::size_t columns() {
        winsize size{};
        if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) return size.ws_col;
        return 80;
    }

    static void write(const std::string& bytes) {
        std::fwrite(bytes.data(), 1, bytes.size(), stderr);
        std::fflush(stderr);
    }

    std::size_t total_;
    std::size_t done_ = 0;
    bool terminal_;
    bool drawn_ = false;
    std::string text_;
};

}  // namespace quillmar::tool
