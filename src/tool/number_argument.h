// A number given on the command line: decimal digits only (no sign, no blanks), within a range.
#pragma once

#include <charconv>
#include <optional>
#include <string_view>

namespace quillmar::tool {

template <typename Int>
std::optional<Int> numberArgument(std::string_view text, Int min, Int max) {
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc{} || ptr != end || value < min || value > max) return std::nullopt;
    return value;
}

}  // namespace quillmar::tool
