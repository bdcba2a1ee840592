// VICE's text monitor, for the one thing the binary protocol lacks: attaching a disk image
// to a drive while the machine runs.
//
// The exchange: connect, send `attach "PATH" 8`, read until the prompt that follows the
// command (the monitor prints one when it opens and one after each command), send `x` to
// let the machine run on, close. The monitor prints "Failed." or an "ERROR" line when the
// attach did not work. Its line buffer holds about 255 bytes, so longer commands are
// refused here rather than cut there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/common/failure.h"

namespace quillmar::vice_monitor {

inline constexpr std::size_t kMaxTextCommandBytes = 240;

// The command line (with its newline) attaching `path` to drive `unit` (8-11).
Result<std::string> attachCommand(std::string_view path, int unit);

// Collects the monitor's text; bounded, so a peer that talks on and on stays harmless.
class TextReplyReader {
public:
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    void feed(std::string_view text);
    // Prompts seen so far, such as "(C:$e5cf) ".
    int prompts() const noexcept { return prompts_; }
    // True once the monitor reported a failure ("Failed.", "ERROR").
    bool reportsFailure() const;
    const std::string& text() const noexcept { return text_; }
    bool overflowed() const noexcept { return overflowed_; }

private:
    std::string text_;
    std::size_t scanned_ = 0;
    int prompts_ = 0;
    bool overflowed_ = false;
};

}  // namespace quillmar::vice_monitor
