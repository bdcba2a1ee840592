// A directory as LOAD"$",8 and LIST put it on a C64's screen.
//
// The drive sends the directory as a BASIC program: the header line (drive 0, the disk name
// in reverse and quotes, the ID and DOS type), one line per listed file (its blocks as the
// line number, the name in quotes, the type, '<' when locked) and "BLOCKS FREE.". LIST
// prints each line through the screen editor: keywords for token bytes outside quotes,
// quote mode inside them. So a name shows as a C64 shows it, directory art included: the
// bytes after a name's first shifted space stand behind the closing quote, a quote in a name
// ends quote mode and lets the control codes after it act.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/charset/screen_editor.h"

namespace quillmar::cbm {

struct DirectoryScreen {
    charset::ScreenEditor screen;
    // The rows of the header line: [0, headerEnd). The "BLOCKS FREE." line from footerStart
    // to the last row.
    int headerEnd = 0;
    int footerStart = 0;
    // For each listed entry, in listing order, the first and last screen row of its line.
    struct Rows {
        int first = 0, last = 0;
    };
    std::vector<Rows> entryRows;
};

DirectoryScreen directoryScreen(const DirectoryListing& listing, charset::CharacterSet set);

// The text the drive sends after a line's number: for the header, for a file.
std::string headerLineText(const DirectoryListing& listing);
std::string entryLineText(const DirectoryEntry& entry);

// LIST's output for one line: the number, a space, then the text with keywords expanded
// outside quotes (basic_listing.h's basicKeyword; the bytes past the keywords print as
// themselves). number "?" stands for a count that is unknown.
std::string listedLine(std::string_view number, std::string_view text);

}  // namespace quillmar::cbm
