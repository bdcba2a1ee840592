// Showing raw C64 texts outside the C64 font: PETSCII (upper case / graphics set) as
// UTF-8 for a terminal, GEOS's ASCII, the byte-exact tab-separated escaping, and host-safe
// file names for extracted files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/cbm/directory_entry.h"

namespace quillmar::cbm {

// Letters, digits and punctuation as themselves, graphics characters as the nearest
// common Unicode block or box-drawing character, control codes as a middle dot.
std::string petsciiToUtf8(std::string_view raw);
void appendPetsciiUtf8(std::string& out, std::uint8_t code);

// GEOS's ASCII texts (file names, class strings) as plain ASCII: the bytes up to the first
// zero byte, each printable one (0x20-0x7E) as itself and any other as '?'.
std::string geosAsciiText(std::string_view raw);

// Bytes 0x20-0x7E other than backslash stand for themselves; backslash is "\\"; every
// other byte is "\xNN" with two upper-case hex digits.
std::string tsvEscape(std::string_view raw);
// The inverse; nullopt for a malformed escape.
std::optional<std::string> tsvUnescape(std::string_view escaped);

// "ENUM-name.ext" for an entry: the name in host-safe characters (letters, digits, '-',
// '_', '.', ' ' kept; '/' '\\' and every other byte as "%XX"), never "." or ".." nor
// empty. The ENUM prefix makes every entry's file name unique within a listing. The
// extension is .prg/.seq/.usr/.rel/.del/.cbm, .cvt for GEOS entries.
std::string hostFileName(const DirectoryEntry& row);

}  // namespace quillmar::cbm
