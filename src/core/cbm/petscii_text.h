// Showing raw C64 texts outside the C64 font: PETSCII (upper case / graphics set) as
// UTF-8 for a terminal, and GEOS's ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillmar::cbm {

// Letters, digits and punctuation as themselves, graphics characters as the nearest
// common Unicode block or box-drawing character, control codes as a middle dot.
std::string petsciiToUtf8(std::string_view raw);
void appendPetsciiUtf8(std::string& out, std::uint8_t code);

// GEOS's ASCII texts (file names, class strings) as plain ASCII: the bytes up to the first
// zero byte, each printable one (0x20-0x7E) as itself and any other as '?'.
std::string geosAsciiText(std::string_view raw);

}  // namespace quillmar::cbm
