// Picture format definitions files ("tarvex.ini", "tarvexshell.ini").
//
// The files are INI files read through inih. Section and key names compare without regard
// to case; when a key occurs twice in a section the first one counts, as the program that
// wrote them read them. This is only the text's reading; definitions.h turns
// the two files into the value the decoders are given.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/common/failure.h"

namespace quillmar::pictures {

// A text that should be an integer but is not; what() is that text, which the front ends
// put into their sentence for it.
struct ConversionError : std::runtime_error {
    using std::runtime_error::runtime_error;
    Failure failure() const { return quillmar::failure(FailureKind::notAnInteger, what()); }
};

// Converts a definition number: optional sign, then decimal digits, or "$" (or "0x")
// followed by hexadecimal digits; the whole text must be used and the value must fit in 32
// bits. Leading blanks are allowed. Throws ConversionError with the text.
int parseDefinitionNumber(std::string_view text);

class DefinitionsFile {
public:
    DefinitionsFile() = default;

    static DefinitionsFile fromText(std::string_view text);

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view fallback) const;
    // The profile reading of integers: a missing or malformed value gives the fallback.
    int readInteger(std::string_view section, std::string_view key, int fallback) const;
    // A flag: read as an integer (missing: 0), any value other than 0 means yes.
    bool readFlag(std::string_view section, std::string_view key) const {
        return readInteger(section, key, 0) != 0;
    }
    // A number with no fallback: missing or malformed throws ConversionError.
    int readNumber(std::string_view section, std::string_view key) const {
        return parseDefinitionNumber(readString(section, key, ""));
    }
    int readNumber(std::string_view section, std::string_view key, std::string_view fallback) const {
        return parseDefinitionNumber(readString(section, key, fallback));
    }

private:
    static int store(void* user, const char* section, const char* name, const char* value);

    // Lower-cased key and value, in file order: a section holds a few dozen keys at most, so
    // a look along them is quicker than a tree of them.
    using Keys = std::vector<std::pair<std::string, std::string>>;
    // Lower-cased section -> its keys.
    std::map<std::string, Keys, std::less<>> sections_;
};

}  // namespace quillmar::pictures
