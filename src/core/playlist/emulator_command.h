// What the runner hands the emulator for one playlist entry: the autostart argument, the
// argument vector the emulator is started with, the working folder, and the key text the
// entry's Key field stands for.
//
// The autostart argument follows the image's kind, as VICE takes it: a disk image (and any
// name of no known kind) gets its path and the program name joined by a colon; a program
// file (.prg, .p00) its path alone, since VICE starts the file and passes over any name; a
// tape (.t64) its path, a colon and the lower-cased name cut before its first character that
// VICE does not type as the same byte: the C64 loads the first tape file whose name begins
// so, but a wildcard, a capital or such a sign keeps it searching the tape without end. A
// tape name that keeps nothing gets the path alone, which starts the tape's first program.
//
// A path is absolute when it starts with "/" and keeps its case (lower-casing it would name
// a file that does not exist); a relative path is taken from the folder that holds the
// program's "Demos". The program name is always lower-cased (the emulator
// turns lower-case ASCII into the C64's upper-case letters); in a disk's name "[", "]" and
// ":" become the wildcard "?", as playlists have always had it (VICE 3.10 does type the
// brackets), and a colon would move the emulator's split between image and name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/integer_text.h"
#include "core/playlist/playlist_entry.h"

namespace quillmar::playlist {

struct EmulatorCommand {
    std::string imagePath;    // the entry's image, made absolute
    std::string programName;  // as the emulator gets it; empty for a program file
    std::string argument;     // imagePath ":" programName (see above), passed as one argument
    std::vector<std::string> options;  // the user's emulator options, before the argument
    std::string directory;    // the folder part of imagePath, with its trailing separator
    // Every disk of an entry that has more than one, imagePath first, each made absolute;
    // empty for an entry of one disk.
    std::vector<std::string> disks;
    int entry = 0;  // the entry's number in the list, for what the emulator reports later

    friend bool operator==(const EmulatorCommand&, const EmulatorCommand&) = default;
};

// An entry's image path as the emulator gets it: an absolute one as it is, a relative one
// taken from `programFolder`.
std::string absoluteImagePath(std::string_view path, std::string_view programFolder);

// `programFolder` is the folder that relative image paths are taken from.
EmulatorCommand buildEmulatorCommand(const PlaylistEntry& entry, std::string_view programFolder,
                                     std::vector<std::string> options = {});

// The emulator options setting split into arguments the way a POSIX shell splits words,
// without running a shell or expanding anything: blanks separate words; '...' keeps its
// text as it is; in "..." a backslash escapes only $ ` " \ and a line end; outside quotes
// a backslash keeps the next character. A quote left open runs to the end of the text.
std::vector<std::string> splitEmulatorOptions(std::string_view text);

// What the emulator is started with, each item reaching it as it is: the emulator, the
// options, the autostart argument.
std::vector<std::string> emulatorArguments(std::string_view emulator, const EmulatorCommand& command);

// The same for people to read, as play prints it: each item in double quotes (a quote in
// it, and the backslashes before one, escaped by backslashes), separated by blanks. Never
// split again: the emulator gets emulatorArguments.
std::string commandText(std::string_view emulator, const EmulatorCommand& command);
// Any argument vector in that form.
std::string argumentsText(const std::vector<std::string>& arguments);

// The key text the keystroke sender gets for a Key field; empty when nothing is to be
// pressed ("NO", empty, or a text that cannot be a key name because it holds brackets or
// braces, which would otherwise type the rest of the field as keys).
//  - "Fire Joy 2": keypad 0, the emulator's default fire button of joystick port 2.
//  - "Fire Joy 1": Space. The emulator gives port 1 no keyboard joystick by default; on
//    the C64 port 1's fire line is the keyboard line Space is on, and "press fire or
//    space" is what such demos wait for.
std::string keysForKeyField(std::string_view key);

// True when the Key field asks for key presses at all (not empty and not "NO").
bool keyFieldPressesKeys(std::string_view key);

// The longest interval a timer takes (the platform's timer maximum, about 24.8 days).
inline constexpr std::uint32_t kMaxTimerInterval = 0x7FFFFFFF;

// Seconds as a timer interval in milliseconds. Negative seconds give 0, a timer that never
// fires, as the original's wrapped product did in effect; seconds whose milliseconds would
// not fit give the longest interval instead of wrapping to a short one.
std::uint32_t secondsToInterval(std::int32_t seconds);

// Banner steps over the play time: the slide interval for a play-time interval.
inline constexpr std::uint32_t kBannerTravel = 685;

}  // namespace quillmar::playlist
