// Text from outside (file names, archive member names, C64 names, playlist fields) made safe
// to print: no byte of it reaches a terminal as a control character, so a name can neither
// move the cursor nor start an escape sequence. The one escaper every printed name goes
// through.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

enum class TextEscape {
    // For people: UTF-8 characters as themselves; C0 and C1 controls, DEL and bytes that are
    // no valid UTF-8 as "\xNN".
    display,
    // The byte-exact tab-separated form: bytes 0x20-0x7E other than backslash as themselves,
    // backslash as "\\", every other byte as "\xNN" (upper-case hex digits).
    tsv,
};

std::string escapeText(std::string_view bytes, TextEscape style = TextEscape::display);
// The same appended to out, for a caller that builds one text of many.
void appendEscaped(std::string& out, std::string_view bytes, TextEscape style = TextEscape::display);

// The inverse of the tsv form; nullopt for a malformed escape.
std::optional<std::string> unescapeTsv(std::string_view escaped);

}  // namespace quillmar
