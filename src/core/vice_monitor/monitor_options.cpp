/*
 * Builds the texts a session hands to the emulator and maps fixed key names to a joystick port or
 * a character code, with no state shared between the functions.
 */
#include "core/vice_monitor/monitor_options.h"

#include <cctype>

namespace quillmar::vice_monitor {

std::string loopbackAddress(int port) { return "ip4://127.0.0.1:" + std::to_string(port); }

std::vector<std::string> binaryMonitorOptions(int port) {
    return {"-binarymonitor", "-binarymonitoraddress", loopbackAddress(port)};
}

std::optional<std::string> fliplistText(const std::vector<std::string>& disks) {
    // VICE reads each line into a buffer of 1024 bytes without a bound check.
    constexpr std::size_t kMaxLine = 1000;
    std::string text = "; Vice fliplist file\n\n;UNIT 8\n";
    // One unusable path gives up the whole list, so the result never silently lacks a disk; with
    // no disks the header alone is returned.
    for (const std::string& disk : disks) {
        // VICE also cuts blanks off a line's end.
        if (disk.empty() || disk.size() > kMaxLine || std::isspace(static_cast<unsigned char>(disk.back())) || disk.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            return std::nullopt;
        text += disk + "\n";
    }
    return text;
}

std::optional<ControlPort> firePortForKeyField(std::string_view keyField) {
    // The match is exact, case and blanks included.
    if (keyField == "Fire Joy 1") return ControlPort::One;
    if (keyField == "Fire Joy 2") return ControlPort::Two;
    return std::nullopt;
}

std::optional<std::uint8_t> feedCodeForKey(std::string_view keyName) {
    if (keyName == "Return") return 0x0d;
    if (keyName == "Space") return 0x20;
    return std::nullopt;
}

}  // namespace quillmar::vice_monitor
