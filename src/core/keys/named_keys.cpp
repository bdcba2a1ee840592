#include "core/keys/named_keys.h"

#include <string>

namespace quillmar::keys {

const std::array<NamedKey, kNamedKeyCount> kNamedKeys = {{
    {"LButton", 0x01},   {"RButton", 0x02},   {"Cancel", 0x03},    {"MButton", 0x04},
    {"Back", 0x08},      {"Tab", 0x09},       {"Clear", 0x0C},     {"Return", 0x0D},
    {"Shift", 0x10},     {"Control", 0x11},   {"Menu", 0x12},      {"Pause", 0x13},
    {"Capital", 0x14},   {"Escape", 0x1B},    {"Space", 0x20},     {"Prior", 0x21},
    {"Next", 0x22},      {"End", 0x23},       {"Home", 0x24},      {"Left", 0x25},
    {"Up", 0x26},        {"Right", 0x27},     {"Down", 0x28},      {"Select", 0x29},
    {"Print", 0x2A},     {"Execute", 0x2B},   {"SnapShot", 0x2C},  {"Insert", 0x2D},
    {"Delete", 0x2E},    {"Help", 0x2F},      {"NumPad0", 0x60},   {"NumPad1", 0x61},
    {"NumPad2", 0x62},   {"NumPad3", 0x63},   {"NumPad4", 0x64},   {"NumPad5", 0x65},
    {"NumPad6", 0x66},   {"NumPad7", 0x67},   {"NumPad8", 0x68},   {"NumPad9", 0x69},
    {"Multiply", 0x6A},  {"Add", 0x6B},       {"Separator", 0x6C}, {"Subtract", 0x6D},
    {"Decimal", 0x6E},   {"Divide", 0x6F},    {"F1", 0x70},        {"F2", 0x71},
    {"F3", 0x72},        {"F4", 0x73},        {"F5", 0x74},        {"F6", 0x75},
    {"F7", 0x76},        {"F8", 0x77},        {"F9", 0x78},        {"F10", 0x79},
    {"F11", 0x7A},       {"F12", 0x7B},       {"F13", 0x7C},       {"F14", 0x7D},
    {"F15", 0x7E},       {"F16", 0x7F},       {"F17", 0x80},       {"F18", 0x81},
    {"F19", 0x82},       {"F20", 0x83},       {"F21", 0x84},       {"F22", 0x85},
    {"F23", 0x86},       {"F24", 0x87},       {"NumLock", 0x90},   {"Scroll", 0x91},
}};

std::string normalizedKeyName(std::string_view name) {
    auto isTrimmed = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    while (!name.empty() && isTrimmed(name.front())) name.remove_prefix(1);
    while (!name.empty() && isTrimmed(name.back())) name.remove_suffix(1);
    std::string out(name);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::vector<VirtualKey> findNamedKeys(std::string_view name) {
    const std::string wanted = normalizedKeyName(name);
    std::vector<VirtualKey> codes;
    for (const NamedKey& entry : kNamedKeys) {
        if (normalizedKeyName(entry.name) == wanted) codes.push_back(entry.code);
    }
    return codes;
}

}  // namespace quillmar::keys
