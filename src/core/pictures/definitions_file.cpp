/*
 * Reads an initialisation text into a map of lower-cased section and key names and answers lookups
 * from it. fromText hands the text to inih, which calls store for the keys it finds; value lowers
 * the names it is asked for in the same way, so both sides must keep using lowered().
 */
#include "core/pictures/definitions_file.h"

#include <ini.h>

#include <cctype>
#include <cstdint>

#include "core/common/integer_text.h"

namespace quillmar::pictures {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // tolower is defined only for unsigned char values and EOF, so a char that may be negative is
    // cast first.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}


}  // namespace

int parseDefinitionNumber(std::string_view text) {
    if (auto v = parseIntegerText(text)) return *v;
    throw ConversionError(notAnIntegerMessage(text));
}

int DefinitionsFile::store(void* user, const char* section, const char* name, const char* value) {
    auto& self = *static_cast<DefinitionsFile*>(user);
    // inih can be built to announce a new section with a null name; there is no key to keep then.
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
        // lineStart stays true while blanks are skipped, so the whole indentation goes: "  Num =
        // 3" becomes "Num = 3". Blanks further along the line are kept.
        if (lineStart && (c == ' ' || c == '\t')) continue;
        lineStart = c == '\n' || c == '\r';
        flush.push_back(c);
    }
    DefinitionsFile file;
    // inih takes a C string, so a NUL byte ends the text. The result is ignored: a line it cannot
    // parse does not discard the keys already stored.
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
    return parseIntegerText(*v).value_or(fallback);
}

}  // namespace quillmar::pictures
