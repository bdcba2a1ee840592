/*
 * Builds the tool's sentences in German or English. The helpers hand an English template to
 * message, which swaps in the German text if the locale asks for it and then fills in the
 * arguments. A finished failureMessage can itself become an argument of a longer sentence. The
 * environment is read anew for each message.
 */
#include "tool/messages.h"

#include <cstdlib>
#include <string_view>

#include "core/playlist/playlist_editing.h"

namespace quillmar::tool {
namespace {

struct Translation {
    std::string_view english, german;
};

constexpr Translation kGerman[] = {
#include "catalogue_de.inc"
};

}  // namespace

bool germanLocale() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable decides alone: LC_ALL=C with LANG=de_DE gives English,
        // while an empty LC_ALL is passed over.
        if (value != nullptr && *value != '\0') return std::string_view(value).starts_with("de");
    }
    return false;
}

std::string message(std::string_view english, std::initializer_list<std::string_view> args) {
    std::string_view text = english;
    if (germanLocale()) {
        // The match is on the exact English text, so rewording a sentence without its catalogue
        // entry loses the German.
        for (const Translation& t : kGerman)
            if (t.english == english) text = t.german;
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const auto number = static_cast<std::size_t>(next - '1');
        // Only the template is scanned, so a file name containing %1 goes in unchanged. For %2,
        // '2' - '1' gives index 1; a placeholder with no argument stays as written.
        if (text[i] == '%' && next >= '1' && next <= '9' && number < args.size()) {
            out += args.begin()[number];
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string cannotOpenFileMessage(std::string_view file) { return message("Cannot open file %1", {file}); }

std::string cannotCreateFileMessage(std::string_view file) { return message("Cannot create file %1", {file}); }

std::string notAnIntegerMessage(std::string_view text) {
    return message("'%1' is not a valid integer value", {text});
}

std::string notSecondsMessage(std::string_view text) {
    return message("'%1' is not a number of seconds from 1 to %2", {text, std::to_string(playlist::kMaxSeconds)});
}

std::string failureMessage(const Failure& failure) {
    if (failure.kind == FailureKind::notAnInteger) {
        const std::string sentence = notAnIntegerMessage(failure.detail);
        return failure.path.empty() ? sentence : failure.path + ": " + sentence;
    }
    return failureText(failure);
}

std::string withReason(std::string message, const Failure& failure) {
    // Without a detail the sentence stays as it is, with no empty parentheses.
    if (!failure.detail.empty()) message += " (" + failure.detail + ")";
    return message;
}

std::string settingsIgnoredMessage(const Failure& failure) {
    return message("%1; the settings are neither read nor kept", {failureMessage(failure)});
}

}  // namespace quillmar::tool
