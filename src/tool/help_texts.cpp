/*
 * Holds the help of the tool's subcommands as constant tables and turns one entry into the text
 * that --help prints. Option and exit status rows are separate arrays, which the entries of kHelps
 * point to, so several commands can share one array. A caller finds an entry by command name, asks
 * whether the arguments request help, and has the text built from the entry and a usage line that
 * it passes in itself. The option rows do double duty: they are printed, and they also tell the
 * argument scan which options take a value. Nothing here changes at run time, and no limit or
 * default is read from the commands' code, so the wording has to be kept in step by hand.
 */
#include "tool/help_texts.h"

#include <algorithm>
#include <array>

#include "core/common/ascii.h"

namespace quillmar::tool {
namespace {

// Exit statuses of the subcommands that read a disk image or a picture file.
constexpr std::array kImageExits{
    ExitHelp{"0", "success"},
    ExitHelp{"1", "a file is missing, unreadable or of an unknown kind, or an output cannot be written"},
    ExitHelp{"2", "usage error"},
};

// For commands without options of their own; helpText still prints the "options:" heading with the
// --help row. Type and size are spelled out because std::array cannot deduce them from an empty
// list.
constexpr std::array<OptionHelp, 0> kNoOptions{};

// The second field is the name of the option's value, and an empty one marks a plain switch.
// asksForHelp relies on this: an option that takes a value but is listed with an empty field, or
// not listed at all, would have a following "--help" taken as a request for help.
constexpr std::array kDirOptions{
    OptionHelp{"--small", "", "list the way the view's small-icon style does"},
    OptionHelp{"--tsv", "", "print every row's twelve columns, tab-separated, with a header line"},
    OptionHelp{"--ascii-geos", "", "print GEOS files' names and classes as the ASCII they are, as GEOS shows them"},
};

// "FILE|DIR" is a single value name covering both uses of -o. Only its being non-empty matters to
// asksForHelp; the text itself is just printed after the option.
constexpr std::array kExtractOptions{
    OptionHelp{"--enum", "N", "take the file in directory slot N (counted from 1) instead of by NAME"},
    OptionHelp{"-o", "FILE|DIR",
               "write to FILE, - for standard output (without -o: standard output unless it is a terminal); with "
               "--all, into the folder DIR, stopping before the files come to more than 16 times the image's size"},
    OptionHelp{"--all", "", "extract every listed file, each as ENUM-name.ext"},
};

// The limits and the default size are plain text here, while runThumbs takes them from
// thumbnails::kMaxThumbnailSize and thumbnails::kDefaultThumbnailSize. Changing those constants
// does not change this help.
constexpr std::array kThumbsOptions{
    OptionHelp{"--size", "WxH", "size of each thumbnail in pixels, each from 1 to 1024 (default 32x32)"},
    OptionHelp{"-o", "SHEET.png", "write one contact sheet with every thumbnail and its name (- for standard output)"},
    OptionHelp{"--each", "DIR", "write one PNG per file into DIR, named like extract --all names the files"},
};

// The default repeats kDefaultSize of cmd_thumbnail.cpp and the upper limit repeats
// thumbnails::kMaxThumbnailSize; a change to either needs this row edited too.
constexpr std::array kThumbnailOptions{
    OptionHelp{"--size", "N", "the largest width and height in pixels, from 1 to 1024 (default 128)"},
};

// Rows are printed in the order they stand in here, with --help added after the last one.
constexpr std::array kDecodeOptions{
    OptionHelp{"--decoder", "CLASS", "use this decoder instead of choosing one by name, size and load address"},
    OptionHelp{"--ext", "EXT", "the format the decoder reads, for decoders that serve several"},
    OptionHelp{"-o", "OUT.png", "the PNG to write (required; - for standard output)"},
};

// Option texts are not wrapped: only a command's details go through appendWrapped. Each text comes
// out as one line however long it is, and the split literals below are joined by the compiler, so
// each piece needs its own space at the joint.
constexpr std::array kPlayOptions{
    OptionHelp{"--emulator", "PATH",
               "the emulator to start; without it, the emulator path the desktop program stores, else x64sc or "
               "x64 on PATH"},
    OptionHelp{"--emulator-options", "TEXT",
               "arguments placed before the autostart argument, split like shell words but never run through a "
               "shell (default: the options the desktop program stores)"},
    OptionHelp{"--from", "N", "begin with entry N (counted from 1); beyond the list's end is a usage error"},
    OptionHelp{"--shuffle", "", "play the entries in a random order, each once per round"},
    OptionHelp{"--repeat", "",
               "begin again after the last entry; stops when a whole round's worth of entries in a row did not "
               "start the emulator"},
    OptionHelp{"--per-entry", "",
               "start a new emulator for each entry instead of one for the whole list (also when the desktop "
               "program stores its per-entry switch on)"},
    OptionHelp{"--screens", "DIR", "also write each entry's last screen as DIR/NNN-NAME.png (made if missing)"},
};

// A status is text, not a number, which lets a row say "128+N". That row is also the widest, so it
// sets the column: 5 characters plus 2 spaces before the text, which puts 6 spaces after "0".
constexpr std::array kPlayExits{
    ExitHelp{"0", "every entry played (to the list's end, or until n or q)"},
    ExitHelp{"1", "the playlist cannot be opened or read, or an entry failed to start, was skipped or ended early"},
    ExitHelp{"2", "usage error, or no emulator given or stored"},
    ExitHelp{"128+N", "ended by signal N (130 for Ctrl-C); the running emulator is ended first"},
};

// The 50 and the 10000 repeat literals in sendKeys, which refuses a --hold outside 0 to 10000 as a
// usage error.
constexpr std::array kSendKeysOptions{
    OptionHelp{"--title", "TEXT", "the window whose title contains TEXT (the first found)"},
    OptionHelp{"--pid", "PID", "the window of process PID instead"},
    OptionHelp{"--delay", "MS", "wait MS milliseconds after each key"},
    OptionHelp{"--hold", "MS", "hold each key down for MS milliseconds (default 50, at most 10000)"},
};

constexpr std::array kSendKeysExits{
    ExitHelp{"0", "the keys were sent (or no matching window was found)"},
    ExitHelp{"1", "no X display can be opened"},
    ExitHelp{"2", "usage error"},
};

// The same --db row stands in kFindOptions and kDupesOptions, since an entry takes one array and
// cannot join two. A new default path has to be changed in all three.
constexpr std::array kDbOption{
    OptionHelp{"--db", "FILE", "the collection database (default ~/.local/share/quillmar/library.sqlite)"},
};

constexpr std::array kFindOptions{
    OptionHelp{"--db", "FILE", "the collection database (default ~/.local/share/quillmar/library.sqlite)"},
    OptionHelp{"--type", "TYPE", "only files of this type: DEL, SEQ, PRG, USR, REL or CBM (may be repeated)"},
    OptionHelp{"--tsv", "", "print path, slot, name, type and blocks tab-separated, with a header line"},
};

constexpr std::array kDupesOptions{
    OptionHelp{"--db", "FILE", "the collection database (default ~/.local/share/quillmar/library.sqlite)"},
    OptionHelp{"--tsv", "", "print the groups tab-separated, with a header line"},
};

// Separate from kImageExits because status 1 also means that nothing matched. By the status alone,
// a script cannot tell that from a database that cannot be read.
constexpr std::array kFindExits{
    ExitHelp{"0", "at least one file matched"},
    ExitHelp{"1", "nothing matched, or the database cannot be read"},
    ExitHelp{"2", "usage error"},
};

// Each entry gives name, summary, details, options and exit statuses. The name is the key
// findCommandHelp compares, so it must be spelled as the command is registered. Write the summary
// in lower case without a full stop, as helpText adds the capital and the stop. Details may be
// empty; "\n\n" separates their paragraphs. Leave --help out of the options, because helpText adds
// that row itself.
constexpr std::array kHelps{
    CommandHelp{"bam", "show the block availability map and the free block count", "", kNoOptions, kImageExits},
    CommandHelp{"decode", "decode one C64 picture file into a PNG",
                "Without --decoder the file is routed the way the thumbnail view routes a file on a disk: "
                "by its host file name, upper-cased, as the C64 name; a GEOS convert file (.cvt) also by its GEOS "
                "class.",
                kDecodeOptions, kImageExits},
    CommandHelp{"dir", "list a disk image's directory as a C64 shows it",
                "IMAGE is a D64 (35, 40 or 42 tracks), D71 or D81 image, with or without error bytes, or a G64 or G71 "
                "image. A directory chain that loops or links to a sector the disk does not have is reported on "
                "standard error; the files read before are listed.",
                kDirOptions,
                kImageExits},
    CommandHelp{"dupes", "list files that occur with identical contents on several indexed images",
                "Largest files first; each group names every image and slot holding the same bytes.", kDupesOptions,
                kImageExits},
    CommandHelp{"extract", "write one file, or every file, of a disk image",
                "NAME is the C64 name as dir --tsv prints it. A NAME that no file has is taken as the drive takes "
                "LOAD\"NAME\",8: * stands for the rest of the name, ? for one character, and of several matching "
                "files the first in directory order is written. GEOS files come out in the transfer layout.\n\n"
                "An output that is a FIFO, a device or a terminal takes the bytes as a stream and stays what it is; "
                "an output that is the image itself, under any name, is refused.\n\n"
                "When standard error is a terminal, a line there counts the files of --all as they are written.",
                kExtractOptions, kImageExits},
    CommandHelp{"find", "find programs by name across the indexed collection",
                "PATTERN is matched in either C64 letter case; * stands for any run of characters, ? for one. A "
                "file also matches when its disk's name does. Graphics signs are taken as dir prints them, so a "
                "name copied from dir's listing finds its file. When nothing matches, a line on standard error "
                "says so.",
                kFindOptions, kFindExits},
    CommandHelp{"identify", "show which picture format and decoder each file of a disk image gets",
                "One tab-separated line per file: ENUM, NAME, SIZE, LOAD, DETECTED, ROWS and DECODER.", kNoOptions,
                kImageExits},
    CommandHelp{"index", "record every disk image under the folders in the collection index",
                "Incremental: an image whose size and time stamp are unchanged is not read again, a vanished one is "
                "dropped, a changed one replaced. Unreadable images are recorded with their reason and listed on "
                "standard error. When standard error is a terminal, a line there shows the progress.",
                kDbOption, kImageExits},
    CommandHelp{"play", "play a playlist without a window",
                "One emulator plays the whole list: it is started once with its binary monitor on a free "
                "loopback port, each entry is autostarted into it, its key pressed at its interval (the fire "
                "choices on the joystick port, through the monitor), its screen kept and the machine reset after "
                "its play time; the next entry starts five seconds later, and at the end the emulator is asked to "
                "quit. An emulator that does not answer its monitor within five seconds, and --per-entry, start "
                "the emulator for each entry with its autostart argument and end it after the play time. One "
                "line per event goes to standard output.\n\n"
                "With one emulator for the list these lines come too: \"session started: COMMAND\" (its port "
                "shown as PORT), \"fallback: WHY; a new emulator per entry from now on\", \"entry N autostart: "
                "IMAGE:NAME\" (or \"autostart failed: WHY\"), \"entry N keys [Fire Joy 2] (joystick port 2)\", "
                "\"entry N keys [Return] fed: WHY\" (Return or Space put into the C64's keyboard buffer, as the "
                "emulator's window could not be had), \"entry N keys [Escape] skipped: WHY; the monitor cannot "
                "press it\", \"entry N screen saved: FILE\" (or \"screen not saved: WHY\"), \"entry N reset\", "
                "\"entry N disk D/COUNT inserted: IMAGE\" (or \"not inserted: WHY\"), and \"entry N ended early: "
                "WHY\" when the emulator went away (the next entry starts a new one). Each entry's last screen is "
                "also kept in $XDG_CACHE_HOME/quillmar/screens for the window's playlist. The monitor listens on "
                "127.0.0.1 only, but any local user could connect to it while the list plays: on a shared "
                "machine use --per-entry.\n\n"
                "An entry may name an archive as dir takes it (X.zip, X.zip//INNER.d64, X.d64.gz): its image is "
                "unpacked into the unpack cache when the entry starts. An image that is missing or cannot be read "
                "skips the entry (\"entry N skipped: ...\"), as does a number that is no integer or a play time "
                "outside 1 to 2147483 seconds; the list goes on after the pause.\n\n"
                "While it plays, a line \"n\" on standard input ends the entry at once and goes on with the next "
                "(\"entry N skipped by user\"), a line \"q\" ends the emulator and the list (\"list stopped by "
                "user\").\n\n"
                "When standard error is a terminal, a line there shows the entry being played.\n\n"
                "The emulator's own output goes to $XDG_STATE_HOME/quillmar/emulator.log (by default "
                "~/.local/state/quillmar/emulator.log), replaced at each entry's start.",
                kPlayOptions, kPlayExits},
    CommandHelp{"sendkeys", "type keys into a window, to check that they arrive",
                "KEYS are plain characters, named keys in brackets ([Escape], [Return]) and groups adding a "
                "modifier ({!x} Shift, {&x} Alt, {^x} Control). \"--\" ends the options.",
                kSendKeysOptions, kSendKeysExits},
    CommandHelp{"thumbnail", "draw one file's thumbnail for a file manager",
                "A disk image (or an archive's first image, a tape, a program file) shows its directory as LIST puts "
                "it on a C64's screen: the header line, the first files and BLOCKS FREE. A picture disk, one whose "
                "files are mostly pictures, shows its first picture instead; a C64 picture file (a GEOS convert "
                "file too) shows its picture. The PNG fits within N x N pixels: at the largest whole zoom that "
                "fits, else shrunk. A file that gives no picture writes nothing.\n\n"
                "File managers that follow the freedesktop thumbnail rules run it through "
                "share/thumbnailers/quillmar.thumbnailer.",
                kThumbnailOptions, kImageExits},
    CommandHelp{"thumbs", "draw the thumbnails of every file of a disk image",
                "When standard error is a terminal, a line there counts the files as they are drawn.",
                kThumbsOptions, kImageExits},
};

constexpr std::size_t kTextWidth = 78;

// Paragraphs (split at "\n\n") wrapped at word boundaries.
void appendWrapped(std::string& out, std::string_view paragraphs) {
    // Length of the current output line in bytes, not characters: a non-ASCII letter would count
    // more than once and wrap the line early.
    std::size_t column = 0;
    std::size_t start = 0;
    while (start < paragraphs.size()) {
        if (paragraphs.substr(start, 2) == "\n\n") {
            out += "\n\n";
            column = 0;
            start += 2;
            continue;
        }
        // Spaces are dropped here and written again only between two words on one line, so runs of
        // them shrink to one and no line ends in a space.
        if (paragraphs[start] == ' ') {
            ++start;
            continue;
        }
        // For the last word find_first_of gives npos, which std::min cuts to the text's length.
        const std::size_t end = std::min(paragraphs.find_first_of(" \n", start), paragraphs.size());
        const std::string_view word = paragraphs.substr(start, end - start);
        // The 1 is the space before the word. At column 70 a word of 7 still fits (70 + 1 + 7 =
        // 78), while one of 8 goes to the next line. At column 0 no break is made, so a word
        // longer than the whole line stands alone and uncut instead of following an empty line.
        if (column > 0 && column + 1 + word.size() > kTextWidth) {
            out += '\n';
            column = 0;
        } else if (column > 0) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        start = end;
        // A single newline counts as a space. It must be stepped over here: the next round would
        // otherwise find an empty word at the same place and never advance. A double newline is
        // left for the paragraph branch at the top of the loop.
        if (start < paragraphs.size() && paragraphs[start] == '\n' && paragraphs.substr(start, 2) != "\n\n") ++start;
    }
    out += '\n';
}

}  // namespace

// A view of constant data, valid for the program's whole run, in the order of the table.
std::span<const CommandHelp> commandHelps() { return kHelps; }

// Compares the exact name, case included, one entry after another, so the table's order does not
// matter. Gives nullptr for an unknown name; otherwise the pointer stays valid, as it points into
// the constant table.
const CommandHelp* findCommandHelp(std::string_view name) {
    const auto it = std::find_if(kHelps.begin(), kHelps.end(), [&](const CommandHelp& h) { return h.name == name; });
    return it == kHelps.end() ? nullptr : &*it;
}

// Scans the arguments as the command would read them, so that "--help" counts only where an option
// could stand. It need not come first, and other arguments are not checked: an unknown option
// before it does not prevent the help.
bool asksForHelp(const CommandHelp& help, std::span<const std::string> args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // What follows "--" is an operand: for sendkeys, "-- --help" means typing the text --help.
        if (a == "--") return false;
        if (a == "--help") return true;
        const auto option = std::find_if(help.options.begin(), help.options.end(),
                                          [&](const OptionHelp& o) { return o.name == a; });
        // For thumbnail, "--size --help" finds --size with the value name N and skips index 1, so
        // the answer is false and the command itself rejects "--help" as a size. When the value is
        // absent, i just passes the end and the loop stops.
        if (option != help.options.end() && !option->value.empty()) ++i;  // its value, whatever it says
    }
    return false;
}

// Expects usage without the program name, as Command::usage holds it, and puts "quillmar-tool"
// before it. The result ends with a newline.
std::string helpText(const CommandHelp& help, std::string_view usage) {
    std::string text = "usage: quillmar-tool ";
    text += usage;
    text += "\n\n";
    // front() and substr(1) need at least one character.
    if (!help.summary.empty()) {
        text += asciiUpper(help.summary.front());
        text += help.summary.substr(1);
    }
    text += ".\n";
    if (!help.details.empty()) {
        text += '\n';
        appendWrapped(text, help.details);
    }
    text += "\noptions:\n";
    std::size_t width = 6;  // "--help"
    // Widest left column, where the 1 is the space between option and value. For thumbnail,
    // "--size N" makes it 6 + 1 + 1 = 8, so the --help row is padded with 8 + 2 - 6 = 4 spaces.
    for (const auto& o : help.options) width = std::max(width, o.name.size() + (o.value.empty() ? 0 : o.value.size() + 1));
    // Captures width by reference, so the exit status rows below can use it again with a width of
    // their own. The width must be at least the length of left: the subtraction is unsigned and
    // would wrap round to a huge padding. Both tables are therefore measured before their first
    // row is printed.
    const auto row = [&](std::string_view left, std::string_view right) {
        text += "  ";
        text += left;
        text.append(width + 2 - left.size(), ' ');
        text += right;
        text += '\n';
    };
    for (const auto& o : help.options) {
        std::string left(o.name);
        if (!o.value.empty()) (left += ' ') += o.value;
        row(left, o.text);
    }
    row("--help", "show this help and exit");
    text += "\nexit status:\n";
    // Starts again from 0, or the short statuses would be padded to the width of the options.
    width = 0;
    for (const auto& e : help.exits) width = std::max(width, e.status.size());
    for (const auto& e : help.exits) row(e.status, e.text);
    return text;
}

}  // namespace quillmar::tool
