/*
 * Rebuilds the screen a C64 shows after listing a directory, by composing each line's text as the
 * drive sends it, expanding keywords as LIST does, and printing the result through a screen
 * editor. The header goes first, then the entries, then the free block count, with a carriage
 * return between lines. Row positions are read back from the editor's cursor after printing, so
 * wrapped lines and control codes in names are accounted for, and the printing order determines
 * the recorded rows.
 */
#include "core/cbm/directory_screen.h"

#include <algorithm>
#include <array>

#include "core/cbm/basic_listing.h"

namespace quillmar::cbm {

namespace {
constexpr std::uint8_t kReverseOn = 0x12;
constexpr std::uint8_t kShiftedSpace = 0xA0;
constexpr std::size_t kLineLength = 27;  // a file line's text, spaces included

std::string withoutPadding(std::string_view raw) {
    std::string out(raw);
    std::replace(out.begin(), out.end(), static_cast<char>(kShiftedSpace), ' ');
    return out;
}

std::string_view fileTypeLetters(std::uint8_t type) noexcept {
    static constexpr std::array<std::string_view, 8> kLetters = {"DEL", "SEQ", "PRG", "USR", "REL", "CBM", "DIR", "???"};
    // The low three bits select the type, so 0x82 and 0xC2 both give PRG; the two high bits are
    // shown separately.
    return kLetters[type & 0x07];
}
}  // namespace

std::string headerLineText(const DirectoryListing& listing) {
    std::string name = withoutPadding(listing.diskName);
    // Pads a short name but never cuts one; the empty name of an unreadable header becomes blanks
    // between the quotes.
    name.resize(std::max<std::size_t>(name.size(), kNameLength), ' ');
    std::string out;
    out += static_cast<char>(kReverseOn);
    out += '"';
    out += name;
    out += "\" ";
    out += withoutPadding(listing.diskId);
    return out;
}

std::string entryLineText(const DirectoryEntry& entry) {
    // Offsets the width of the block count: with the number and the space LIST adds, 5, 42 and 120
    // blocks all put the opening quote after five characters.
    std::string out(entry.blocks < 10 ? 3 : entry.blocks < 100 ? 2 : 1, ' ');
    out += '"';
    // The first shifted space closes the quotes; what follows it stays on the line.
    std::string name(entry.rawName.begin(), entry.rawName.end());
    const std::size_t end = std::min(name.find(static_cast<char>(kShiftedSpace)), name.size());
    name = withoutPadding(name);
    if (end < name.size()) {
        name[end] = '"';
    } else {
        name += '"';
    }
    out += name;
    // Replacing a shifted space leaves the name one character shorter than appending a quote to a
    // full name. This space evens that out, so the type starts in the same column.
    if (out.size() < out.find('"') + 1 + kNameLength + 1) out += ' ';
    out += (entry.type & 0x80) ? ' ' : '*';  // an unclosed file would carry a splat
    out += fileTypeLetters(entry.type);
    out += (entry.type & 0x40) ? '<' : ' ';
    if (out.size() < kLineLength) out.append(kLineLength - out.size(), ' ');
    return out;
}

std::string listedLine(std::string_view number, std::string_view text) {
    std::string out(number);
    out += ' ';
    bool quoted = false;
    for (char c : text) {
        const auto b = static_cast<std::uint8_t>(c);
        // Toggled before the lookup, so the opening quote already counts as quoted.
        if (b == '"') quoted = !quoted;
        const std::string_view keyword = quoted ? std::string_view{} : basicKeyword(b);
        if (keyword.empty()) {
            out += c;
        } else {
            out += keyword;
        }
    }
    return out;
}

DirectoryScreen directoryScreen(const DirectoryListing& listing, charset::CharacterSet set) {
    // Room for every line to run over two rows, and for a name's tricks besides.
    const int maxRows = static_cast<int>(4 * (listing.entries.size() + 2)) + charset::kScreenRows;
    DirectoryScreen out{charset::ScreenEditor(set, maxRows), 0, 0, {}};
    charset::ScreenEditor& screen = out.screen;
    screen.print(listedLine("0", headerLineText(listing)));
    out.entryRows.reserve(listing.entries.size());
    for (std::size_t i = 0; i < listing.entries.size(); ++i) {
        const DirectoryEntry& entry = listing.entries[i];
        screen.print(0x0D);
        if (i == 0) out.headerEnd = screen.row();
        const int first = screen.row();
        screen.print(listedLine(std::to_string(entry.blocks), entryLineText(entry)));
        // Cursor codes in a name can leave the cursor above the row where the line began; max
        // keeps last from falling below first.
        out.entryRows.push_back({first, std::max(first, screen.row())});
    }
    screen.print(0x0D);
    if (listing.entries.empty()) out.headerEnd = screen.row();
    out.footerStart = screen.row();
    screen.print(listedLine(freeCountText(listing.blockMap), "BLOCKS FREE."));
    return out;
}

}  // namespace quillmar::cbm
