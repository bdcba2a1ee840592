// Numbers written as text in our files (playlists, picture definitions), read the way the
// files' original platform read them: leading blanks, an optional sign, decimal digits or
// "$"/"0x" and hexadecimal digits, nothing after. A hexadecimal text may spell the full
// 32-bit pattern ("$FFFFFFFF" is -1); a decimal one must fit a signed 32-bit number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillmar {

std::optional<std::int32_t> parseIntegerText(std::string_view text) noexcept;

}  // namespace quillmar
