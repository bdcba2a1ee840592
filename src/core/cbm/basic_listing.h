// A C64 BASIC V2 program as LIST shows it: each line's number and its text with the tokens
// spelled out, the bytes kept as raw C64 characters (a host draws them in the C64 font).
//
// The file is a program file: a two-byte load address, then lines of a link (two bytes), a
// line number (two bytes), the tokenised text and a zero. As the C64 relinks a program on
// loading, the links' values are not trusted; a line ends at its zero, and a link whose high
// byte is zero ends the program. Tokens are spelled out outside quotes, REM lines included
// (as LIST does); 0xFF is pi. Every read is bounds-checked; a program cut short keeps the
// lines read so far and says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::cbm {

inline constexpr std::uint16_t kBasicStart = 0x0801;  // where a C64 BASIC program loads
inline constexpr std::size_t kMaxBasicLines = 65536;    // more than any program in 64 KiB holds

struct BasicLine {
    std::uint16_t number = 0;
    std::string text;  // raw C64 bytes, tokens spelled out
};

struct BasicListing {
    std::vector<BasicLine> lines;
    bool cut = false;  // the file ended inside a line, or before the end mark
};

// The keyword of a token (0x80-0xCB, 0xFF); empty for any other byte.
std::string_view basicKeyword(std::uint8_t token) noexcept;

// The listing of a BASIC program file; nothing when the file does not load at kBasicStart or
// holds no line.
std::optional<BasicListing> listBasicProgram(std::span<const std::uint8_t> file);

// One line as LIST prints it: "10 PRINT"HELLO"" (raw C64 bytes).
std::string basicLineText(const BasicLine& line);

}  // namespace quillmar::cbm
