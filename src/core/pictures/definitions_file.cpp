#include "core/pictures/definitions_file.h"

#include <ini.h>

#include <cctype>
#include <cstdint>

namespace quillmar::pictures {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<int> tryParseDefinitionNumber(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const int digit = base == 16 ? hexDigit(text[i]) : (text[i] >= '0' && text[i] <= '9' ? text[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * base + digit;
        // Hexadecimal texts may spell the full 32-bit pattern ($FFFFFFFF is -1).
        if (value > (base == 16 ? 0xFFFFFFFFLL : 0x80000000LL)) return std::nullopt;
    }
    if (base == 16) {
        auto bits = static_cast<std::uint32_t>(value);
        if (negative) bits = 0u - bits;
        return static_cast<int>(bits);
    }
    if (negative) return static_cast<int>(-value);
    if (value > 0x7FFFFFFFLL) return std::nullopt;
    return static_cast<int>(value);
}

int parseDefinitionNumber(std::string_view text) {
    if (auto v = tryParseDefinitionNumber(text)) return *v;
    throw ConversionError("'" + std::string(text) + "' ist kein gültiger Integerwert");
}

int DefinitionsFile::store(void* user, const char* section, const char* name, const char* value) {
    auto& self = *static_cast<DefinitionsFile*>(user);
    if (!name) return 1;
    // try_emplace keeps the first occurrence of a key.
    self.sections_[lowered(section ? section : "")].try_emplace(lowered(name), value ? value : "");
    return 1;
}

DefinitionsFile DefinitionsFile::fromText(std::string_view text) {
    // The reader takes an indented line for the continuation of the previous value, so an
    // indented key would be lost; keys and sections are found whatever their indentation.
    std::string flush;
    flush.reserve(text.size());
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == ' ' || c == '\t')) continue;
        lineStart = c == '\n' || c == '\r';
        flush.push_back(c);
    }
    DefinitionsFile file;
    ini_parse_string(flush.c_str(), &DefinitionsFile::store, &file);
    return file;
}

std::optional<std::string> DefinitionsFile::value(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(lowered(section));
    if (s == sections_.end()) return std::nullopt;
    const auto k = s->second.find(lowered(key));
    if (k == s->second.end()) return std::nullopt;
    return k->second;
}

std::string DefinitionsFile::readString(std::string_view section, std::string_view key,
                                        std::string_view fallback) const {
    if (auto v = value(section, key)) return *v;
    return std::string(fallback);
}

int DefinitionsFile::readInteger(std::string_view section, std::string_view key, int fallback) const {
    const auto v = value(section, key);
    if (!v) return fallback;
    return tryParseDefinitionNumber(*v).value_or(fallback);
}

}  // namespace quillmar::pictures
