/*
 * Finds X keysyms by key name with a linear walk over one constant table. Both the wanted name and
 * the table's names go through normalizedKeyName(), so the table keeps its readable spelling. Two
 * names may share a keysym, as Print and SnapShot do, since the lookup goes by name only. The
 * array's size is kNamedKeyCount, so adding an entry beyond that count does not compile until the
 * constant grows too.
 */
#include "core/keys/named_keys.h"

#include <string>

#include "core/common/ascii.h"

namespace quillmar::keys {

// The X keysyms, from keysymdef.h.
const std::array<NamedKey, kNamedKeyCount> kNamedKeys = {{
    {"LButton", kMouseLeft},       {"RButton", kMouseRight},     {"Cancel", 0xff69},         {"MButton", kMouseMiddle},
    {"Back", 0xff08},              {"Tab", 0xff09},              {"Clear", 0xff0b},          {"Return", 0xff0d},
    {"Shift", kShift},             {"Control", kControl},        {"Menu", kAlt},             {"Pause", 0xff13},
    {"Capital", 0xffe5},           {"Escape", 0xff1b},           {"Space", 0x0020},          {"Prior", 0xff55},
    {"Next", 0xff56},              {"End", 0xff57},              {"Home", 0xff50},           {"Left", 0xff51},
    {"Up", 0xff52},                {"Right", 0xff53},            {"Down", 0xff54},           {"Select", 0xff60},
    {"Print", 0xff61},             {"Execute", 0xff62},          {"SnapShot", 0xff61},       {"Insert", 0xff63},
    {"Delete", 0xffff},            {"Help", 0xff6a},             {"NumPad0", 0xffb0},        {"NumPad1", 0xffb1},
    {"NumPad2", 0xffb2},           {"NumPad3", 0xffb3},          {"NumPad4", 0xffb4},        {"NumPad5", 0xffb5},
    {"NumPad6", 0xffb6},           {"NumPad7", 0xffb7},          {"NumPad8", 0xffb8},        {"NumPad9", 0xffb9},
    {"Multiply", 0xffaa},          {"Add", 0xffab},              {"Separator", 0xffac},      {"Subtract", 0xffad},
    {"Decimal", 0xffae},           {"Divide", 0xffaf},           {"F1", 0xffbe},             {"F2", 0xffbf},
    {"F3", 0xffc0},                {"F4", 0xffc1},               {"F5", 0xffc2},             {"F6", 0xffc3},
    {"F7", 0xffc4},                {"F8", 0xffc5},               {"F9", 0xffc6},             {"F10", 0xffc7},
    {"F11", 0xffc8},               {"F12", 0xffc9},              {"F13", 0xffca},            {"F14", 0xffcb},
    {"F15", 0xffcc},               {"F16", 0xffcd},              {"F17", 0xffce},            {"F18", 0xffcf},
    {"F19", 0xffd0},               {"F20", 0xffd1},              {"F21", 0xffd2},            {"F22", 0xffd3},
    {"F23", 0xffd4},               {"F24", 0xffd5},              {"NumLock", 0xff7f},        {"Scroll", 0xff14},
}};

// Trims bytes up to 0x20 (space, tab, line ends) at both ends and lower-cases the rest: " F1" with
// a tab after it becomes "f1". Spaces inside a name stay, so "Num Lock" does not match NumLock.
// The unsigned cast keeps bytes from 0x80 on, which as negative chars would be trimmed as well.
std::string normalizedKeyName(std::string_view name) {
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!name.empty() && isTrimmed(name.front())) name.remove_prefix(1);
    while (!name.empty() && isTrimmed(name.back())) name.remove_suffix(1);
    return asciiLowerCase(name);
}

std::vector<Keysym> findNamedKeys(std::string_view name) {
    const std::string wanted = normalizedKeyName(name);
    std::vector<Keysym> codes;
    // Walks on after a match and collects every one. The names listed differ even in lower case,
    // so a listed name yields one keysym and an unknown name an empty list, for which
    // tokenEvents() sends no key.
    for (const NamedKey& entry : kNamedKeys) {
        if (normalizedKeyName(entry.name) == wanted) codes.push_back(entry.key);
    }
    return codes;
}

}  // namespace quillmar::keys
