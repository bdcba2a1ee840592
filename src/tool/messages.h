// The command line's texts in the user's language. The texts it shares with the window are
// taken from the window's catalogue (its "Messages" context, built into a table at build
// time): English as written, German when the locale is German, as LC_ALL, else
// LC_MESSAGES, else LANG names it (the first one set). A text the catalogue has no German
// for stays English.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "core/common/failure.h"

namespace quillmar::tool {

bool germanLocale();

// `english` in the user's language, with %1, %2 ... replaced by args in order.
std::string message(std::string_view english, std::initializer_list<std::string_view> args = {});

std::string cannotOpenFileMessage(std::string_view file);
std::string cannotCreateFileMessage(std::string_view file);
// "'TEXT' is not a valid integer value".
std::string notAnIntegerMessage(std::string_view text);
// "'TEXT' is not a number of seconds from 1 to 2147483".
std::string notSecondsMessage(std::string_view text);

// A failure as one line: notAnInteger as its sentence, any other as "PATH: DETAIL".
std::string failureMessage(const Failure& failure);
// "MESSAGE (DETAIL)": a sentence that names the file, and why.
std::string withReason(std::string message, const Failure& failure);
// "PATH: not a regular file; the settings are neither read nor kept".
std::string settingsIgnoredMessage(const Failure& failure);

}  // namespace quillmar::tool
