// What a session adds to the emulator's command line, and which keys the keyboard feed
// can carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/vice_monitor/monitor_protocol.h"

namespace quillmar::vice_monitor {

// "ip4://127.0.0.1:PORT": the monitors listen on the loopback interface only.
std::string loopbackAddress(int port);

// -binarymonitor -binarymonitoraddress ip4://127.0.0.1:PORT
std::vector<std::string> binaryMonitorOptions(int port);

// A fliplist file for drive 8 holding `disks` (absolute paths) in order, as VICE reads
// one (-flipname, the FliplistName resource); nothing when a path cannot stand on its line
// (a line end in it, or longer than VICE's line buffer takes).
std::optional<std::string> fliplistText(const std::vector<std::string>& disks);

// The joystick port whose fire button an entry's Key field stands for ("Fire Joy 1",
// "Fire Joy 2"); nothing for the keys.
std::optional<ControlPort> firePortForKeyField(std::string_view keyField);

// The PETSCII code for a key name the keyboard feed can carry ("Return", "Space"); nothing
// for the others (Escape and Control have no code that reaches a program that way).
std::optional<std::uint8_t> feedCodeForKey(std::string_view keyName);

}  // namespace quillmar::vice_monitor
