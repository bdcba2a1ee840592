#include "core/pictures/definitions_file.h"

#include <ini.h>

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "core/common/ascii.h"
#include "core/common/integer_text.h"

namespace quillmar::pictures {
namespace {

std::string lowered(std::string_view text) { return asciiLowerCase(text); }

}  // namespace

int parseDefinitionNumber(std::string_view text) {
    if (auto v = parseIntegerText(text)) return *v;
    throw ConversionError(std::string(text));
}

namespace {
// What the reader's callback keeps between keys: keys come section by section, so the
// section found for the last key is mostly the one for the next.
struct Reading {
    std::map<std::string, std::vector<std::pair<std::string, std::string>>, std::less<>>& sections;
    std::string sectionName;
    std::vector<std::pair<std::string, std::string>>* section = nullptr;
};

template <class Keys>
auto findKey(Keys& keys, std::string_view lowerKey) {
    return std::find_if(keys.begin(), keys.end(), [&](const auto& k) { return k.first == lowerKey; });
}
}  // namespace

int DefinitionsFile::store(void* user, const char* section, const char* name, const char* value) {
    auto& reading = *static_cast<Reading*>(user);
    if (!name) return 1;
    if (!section) section = "";
    if (!reading.section || reading.sectionName != section) {
        reading.sectionName = section;
        reading.section = &reading.sections[lowered(section)];
    }
    // The first occurrence of a key counts.
    std::string key = lowered(name);
    if (findKey(*reading.section, key) == reading.section->end()) reading.section->emplace_back(std::move(key), value ? value : "");
    return 1;
}

DefinitionsFile DefinitionsFile::fromText(std::string_view text) {
    // The reader takes an indented line for the continuation of the previous value, so an
    // indented key would be lost; keys and sections are found whatever their indentation.
    std::string flush(text.size(), '\0');
    std::size_t length = 0;
    bool lineStart = true;
    for (const char c : text) {
        if (lineStart && (c == ' ' || c == '\t')) continue;
        lineStart = c == '\n' || c == '\r';
        flush[length++] = c;
    }
    flush.resize(length);
    DefinitionsFile file;
    Reading reading{file.sections_, {}, nullptr};
    ini_parse_string(flush.c_str(), &DefinitionsFile::store, &reading);
    return file;
}

std::optional<std::string> DefinitionsFile::value(std::string_view section, std::string_view key) const {
    const auto s = sections_.find(lowered(section));
    if (s == sections_.end()) return std::nullopt;
    const auto k = findKey(s->second, lowered(key));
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
