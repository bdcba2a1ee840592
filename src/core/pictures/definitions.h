// The picture format definitions as the decoders and the detection use them: the two
// definitions files of a folder, passed in as one value.
//
// "tarvex.ini" is the selection file (a subset of the keys) and, while it exists, the file
// detection reads; "tarvexshell.ini" is the decoding file (all keys), whose definition for an
// extension replaces the selection file's. A missing file reads as one without definitions.
//
// Nothing is read before it is asked for: a file is read and parsed when a decoder or the
// detection first needs it, and a definition is converted when its extension is first looked
// up; each happens once per value, whichever thread asks (copies share the work). A
// definition whose numbers cannot be read is kept as its error: using it (decoding a file of
// its extension) throws ConversionError. A detection entry whose "LoadAdress" is no "$HHLL"
// makes every detection throw.
//
// DefinitionsFolder owns the value for one folder and gives a new one only when one of the
// files changed (its time stamp, size or presence), so a host asks it before each pass.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/pictures/format_definition.h"

namespace quillmar::pictures {

inline constexpr const char* kSelectionFileName = "tarvex.ini";
inline constexpr const char* kDecodingFileName = "tarvexshell.ini";
// Real definitions files are a few kilobytes; anything larger is not one.
inline constexpr std::size_t kDefinitionsFileCap = std::size_t{4} << 20;

class DefinitionsText;

// The definitions of one file in section order ("Format1" to "FormatNum", at most 255).
class FormatTable {
public:
    FormatTable() = default;  // no definitions

    // The last definition whose "FileExt" is ext (case ignored); nothing when none is. Throws
    // ConversionError when a matching section could not be read.
    std::optional<FormatDefinition> find(std::string_view ext) const;

private:
    friend struct Definitions;
    FormatTable(std::shared_ptr<const DefinitionsText> text, bool allKeys);

    struct Table;
    std::shared_ptr<const Table> table_;
};

// A definition tied to a load address: a file of exactly `length` bytes whose first two
// bytes are `low` and `high` is of format `ext`.
struct DetectionEntry {
    int length = 0;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    std::string ext;
};

struct Definitions {
    FormatTable selection;
    FormatTable decoding;

    // The entries detection compares a file with, and the text that is no number when it
    // fails with a ConversionError.
    const std::vector<DetectionEntry>& detection() const;
    const std::optional<std::string>& detectionError() const;

    // The texts of the two files; nothing for a missing file.
    static Definitions fromTexts(std::optional<std::string_view> selectionText,
                                 std::optional<std::string_view> decodingText);
    static Definitions load(const std::filesystem::path& folder);

    // The definition the decoder uses for ext: the decoding file's, else the selection
    // file's (not looked at for an empty ext). Throws ConversionError as FormatTable::find.
    std::optional<FormatDefinition> definitionFor(std::string_view ext) const;

private:
    static Definitions ofFiles(std::shared_ptr<const DefinitionsText> selection,
                               std::shared_ptr<const DefinitionsText> decoding);

    struct Detection;
    std::shared_ptr<const Detection> detection_;
};

// High and low byte of a "LoadAdress" value "$HHLL", taken apart by position (anything after
// the fourth digit is not looked at). Throws ConversionError otherwise.
struct LoadAddressBytes {
    std::uint8_t high;
    std::uint8_t low;
};
LoadAddressBytes parseLoadAddress(std::string_view text);

class DefinitionsFolder {
public:
    explicit DefinitionsFolder(std::filesystem::path folder = {});

    // Another folder: its files are read at the next current().
    void setFolder(std::filesystem::path folder);
    const std::filesystem::path& folder() const noexcept { return folder_; }

    // The definitions; a new value when a file changed since the last call.
    std::shared_ptr<const Definitions> current();

private:
    struct Stamp {
        bool present = false;
        std::int64_t writtenSeconds = 0, writtenNanoseconds = 0;
        std::uintmax_t size = 0;
        bool operator==(const Stamp&) const = default;
    };
    Stamp stampOf(const char* name) const;

    std::filesystem::path folder_;
    Stamp selectionStamp_, decodingStamp_;
    std::shared_ptr<const Definitions> definitions_;
};

}  // namespace quillmar::pictures
