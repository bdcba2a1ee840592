/*
 * Turns the texts of the two definitions files into tables searched by extension, and keeps them
 * up to date for a folder. Definitions::load reads the files, fromTexts parses each into a
 * FormatTable and builds the detection list from one of them, and definitionFor searches both
 * tables. A bad number is stored with its section while parsing and thrown only when that section
 * is looked up, so one bad section leaves the others usable. DefinitionsFolder::current() replaces
 * the shared value as a whole, so a caller still holding an earlier pointer keeps a complete,
 * unchanged set.
 */
#include "core/pictures/definitions.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "core/common/file_io.h"
#include "core/common/integer_text.h"

namespace quillmar::pictures {
namespace {

// Only so many "FormatN" sections are looked at by detection: a hostile "Num" must not make
// every thumbnail loop for minutes. Real files hold a few dozen.
constexpr int kMaxDetectionEntries = 4096;

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Two hexadecimal digits, nothing else (no sign, no blank).
bool hexByte(std::string_view digits, std::uint8_t& out) {
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), out, 16);
    // from_chars stops at the first character that is no hex digit and reports no error, so "4G"
    // is caught by the end pointer and "4" by the length.
    return r.ec == std::errc{} && r.ptr == digits.data() + digits.size() && digits.size() == 2;
}

std::optional<std::string> readText(const std::filesystem::path& path) {
    FileRead read = readRegularFile(path, kDefinitionsFileCap);
    // No file there: the other file's definitions serve. One that cannot be read, or is too
    // large to be one, holds no definitions.
    if (read.error == FileReadError::Missing || read.error == FileReadError::NotRegular) return std::nullopt;
    // An empty text still counts as a file that is there: with an unreadable selection file,
    // fromTexts gives detection no entries instead of turning to the decoding file.
    if (!read) return std::string();
    return std::string(read.bytes.begin(), read.bytes.end());
}

}  // namespace

FormatTable FormatTable::parse(const DefinitionsFile& file, bool allKeys) {
    FormatTable table;
    // The count is kept in one byte.
    const auto count = static_cast<std::uint8_t>(file.readInteger("Formats", "Num", 0) & 0xFF);
    // A "Num" of 300 gives 44 sections and 256 gives none. The counter is an int because a
    // one-byte counter could never pass 255 and would loop for ever.
    for (int n = 1; n <= count; ++n) {
        const std::string section = "Format" + std::to_string(n);
        Section s;
        // Read outside the try, so that a section with a bad number still has its extension and
        // find() can report the error for it.
        s.fileExt = file.readString(section, "FileExt", "");
        try {
            s.definition = FormatDefinition::read(file, section, allKeys);
        } catch (const ConversionError& e) {
            s.error = e.what();
        }
        table.sections_.push_back(std::move(s));
    }
    return table;
}

std::optional<FormatDefinition> FormatTable::find(std::string_view ext) const {
    const FormatDefinition* found = nullptr;
    for (const Section& s : sections_) {
        if (!sameText(s.fileExt, ext)) continue;
        // The search runs through all sections, so a matching section with an error throws even
        // when another match before or after it is good.
        if (!s.definition) throw ConversionError(s.error);
        found = &*s.definition;
    }
    return found ? std::optional<FormatDefinition>(*found) : std::nullopt;
}

LoadAddressBytes parseLoadAddress(std::string_view text) {
    LoadAddressBytes b{};
    // The length is tested first because the accesses by position rely on it. "$3C00" gives high
    // 0x3C and low 0x00.
    if (text.size() < 5 || text[0] != '$' || !hexByte(text.substr(1, 2), b.high) || !hexByte(text.substr(3, 2), b.low))
        throw ConversionError(notAnIntegerMessage(text));
    return b;
}

Definitions Definitions::fromTexts(std::optional<std::string_view> selectionText,
                                   std::optional<std::string_view> decodingText) {
    const DefinitionsFile selection = DefinitionsFile::fromText(selectionText.value_or(""));
    const DefinitionsFile decoding = DefinitionsFile::fromText(decodingText.value_or(""));
    Definitions d;
    d.selection = FormatTable::parse(selection, false);
    d.decoding = FormatTable::parse(decoding, true);

    // The choice goes by whether the selection text is there, not by what it holds: an empty one
    // is still used.
    const DefinitionsFile& detection = selectionText ? selection : decoding;
    // This count is not cut to a byte as in FormatTable::parse: with a "Num" of 300 detection
    // looks at 300 sections while the table holds 44. A negative count runs no turn.
    const int count = std::min(detection.readInteger("Formats", "Num", 0), kMaxDetectionEntries);
    for (int n = 1; n <= count; ++n) {
        const std::string section = "Format" + std::to_string(n);
        if (!detection.readFlag(section, "LoadAdressYes")) continue;
        try {
            const LoadAddressBytes load = parseLoadAddress(detection.readString(section, "LoadAdress", ""));
            // A missing or malformed "FileLength" reads as 0 here; it is the load address that can
            // throw.
            d.detection.push_back({detection.readInteger(section, "FileLength", 0), load.low, load.high,
                                   detection.readString(section, "FileExt", "")});
        } catch (const ConversionError& e) {
            d.detectionError = e.what();
            break;
        }
    }
    return d;
}

Definitions Definitions::load(const std::filesystem::path& folder) {
    const std::optional<std::string> selection = readText(folder / kSelectionFileName);
    const std::optional<std::string> decoding = readText(folder / kDecodingFileName);
    // The views point into the two local strings, which live until fromTexts has copied what it
    // needs. A missing file must stay nullopt and not become an empty view, since fromTexts tells
    // the two apart.
    return fromTexts(selection ? std::optional<std::string_view>(*selection) : std::nullopt,
                     decoding ? std::optional<std::string_view>(*decoding) : std::nullopt);
}

std::optional<FormatDefinition> Definitions::definitionFor(std::string_view ext) const {
    // Both tables are searched before the choice is made, so an unreadable selection section
    // throws even when the decoding file has a good one for ext.
    std::optional<FormatDefinition> selected = ext.empty() ? std::nullopt : selection.find(ext);
    std::optional<FormatDefinition> decoded = decoding.find(ext);
    return decoded ? decoded : selected;
}

DefinitionsFolder::DefinitionsFolder(std::filesystem::path folder) { setFolder(std::move(folder)); }

void DefinitionsFolder::setFolder(std::filesystem::path folder) {
    folder_ = std::move(folder);
    // Dropping the value forces a new parse. The stamps alone would not do, as they can be equal
    // for two folders, for example when both lack the files.
    definitions_.reset();
}

DefinitionsFolder::Stamp DefinitionsFolder::stampOf(const char* name) const {
    Stamp s;
    const std::filesystem::path path = folder_ / name;
    std::error_code ec;
    // Without the test for an empty folder, the bare file name would be looked up in the working
    // directory.
    if (folder_.empty() || !isRegularFile(path)) return s;
    s.present = true;
    s.written = std::filesystem::last_write_time(path, ec);
    s.size = std::filesystem::file_size(path, ec);
    return s;
}

std::shared_ptr<const Definitions> DefinitionsFolder::current() {
    // The stamps are taken before the files are read. A file that changes during the reading then
    // differs from its stored stamp at the next call and is parsed again; stamps taken afterwards
    // would hide that change.
    const Stamp selection = stampOf(kSelectionFileName);
    const Stamp decoding = stampOf(kDecodingFileName);
    if (!definitions_ || !(selection == selectionStamp_) || !(decoding == decodingStamp_)) {
        definitions_ = std::make_shared<const Definitions>(folder_.empty() ? Definitions{} : Definitions::load(folder_));
        selectionStamp_ = selection;
        decodingStamp_ = decoding;
    }
    return definitions_;
}

}  // namespace quillmar::pictures
