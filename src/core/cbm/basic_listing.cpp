/*
 * Turns the bytes of a tokenised program into lines of text in one forward pass. listBasicProgram
 * checks the load address, then steps from line to line by looking for each zero byte, and
 * basicKeyword gives the spelling of each token met outside quotes. basicLineText joins a finished
 * line's number and text for display.
 */
#include "core/cbm/basic_listing.h"

#include <array>

namespace quillmar::cbm {
namespace {

constexpr std::uint8_t kFirstToken = 0x80;
constexpr std::uint8_t kPi = 0xFF;
constexpr std::uint8_t kQuote = 0x22;

// BASIC V2's keywords from token 0x80 on, in the ROM's order.
constexpr std::array<std::string_view, 76> kKeywords{
    "END",   "FOR",  "NEXT",   "DATA", "INPUT#", "INPUT", "DIM",    "READ", "LET",  "GOTO", "RUN",  "IF",
    "RESTORE", "GOSUB", "RETURN", "REM", "STOP", "ON",    "WAIT",   "LOAD", "SAVE", "VERIFY", "DEF", "POKE",
    "PRINT#", "PRINT", "CONT", "LIST", "CLR",    "CMD",   "SYS",    "OPEN", "CLOSE", "GET", "NEW",  "TAB(",
    "TO",    "FN",   "SPC(",   "THEN", "NOT",    "STEP",  "+",      "-",    "*",    "/",    "^",    "AND",
    "OR",    ">",    "=",      "<",    "SGN",    "INT",   "ABS",    "USR",  "FRE",  "POS",  "SQR",  "RND",
    "LOG",   "EXP",  "COS",    "SIN",  "TAN",    "ATN",   "PEEK",   "LEN",  "STR$", "VAL",  "ASC",  "CHR$",
    "LEFT$", "RIGHT$", "MID$", "GO"};

// Low byte first: 01 08 reads as 0x0801. There is no bounds check here, so the caller must know
// that at + 1 lies inside b.
std::uint16_t u16At(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

}  // namespace

std::string_view basicKeyword(std::uint8_t token) noexcept {
    if (token == kPi) return "\xFF";
    // The first test keeps the index from going negative. Token 0x99 gives index 25, "PRINT"; 0xCC
    // would give 76, one past the table, and comes back empty.
    if (token < kFirstToken || token - kFirstToken >= static_cast<int>(kKeywords.size())) return {};
    return kKeywords[token - kFirstToken];
}

std::optional<BasicListing> listBasicProgram(std::span<const std::uint8_t> file) {
    if (file.size() < 2 || u16At(file, 0) != kBasicStart) return std::nullopt;
    BasicListing listing;
    std::size_t at = 2;
    while (listing.lines.size() < kMaxBasicLines) {
        // The subtraction cannot wrap: at starts at 2 in a file of at least two bytes, and later
        // is one past a zero found inside the file.
        if (file.size() - at < 2) {
            listing.cut = true;
            break;
        }
        if (file[at + 1] == 0) break;  // the end mark: a link into page zero
        if (file.size() - at < 4) {
            listing.cut = true;
            break;
        }
        BasicLine line{u16At(file, at + 2), {}};
        std::size_t p = at + 4;
        bool quoted = false;
        while (p < file.size() && file[p] != 0) {
            const std::uint8_t b = file[p++];
            if (b == kQuote) quoted = !quoted;
            const std::string_view keyword = quoted ? std::string_view{} : basicKeyword(b);
            if (keyword.empty()) line.text.push_back(static_cast<char>(b));
            else line.text.append(keyword);
        }
        // The loop stops at a zero or at the end of the file, and only a zero leaves p inside it.
        // The line is stored before this is acted on, so a half-read last line is kept.
        const bool ended = p < file.size();
        listing.lines.push_back(std::move(line));
        if (!ended) {
            listing.cut = true;
            break;
        }
        at = p + 1;
    }
    if (listing.lines.empty()) return std::nullopt;
    return listing;
}

std::string basicLineText(const BasicLine& line) { return std::to_string(line.number) + " " + line.text; }

}  // namespace quillmar::cbm
