// What a session adds to the emulator's command line, and which keys the keyboard feed
// can carry.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::vice_monitor {

// "ip4://127.0.0.1:PORT": the monitors listen on the loopback interface only.
std::string loopbackAddress(int port);

// -binarymonitor -binarymonitoraddress ip4://127.0.0.1:PORT
std::vector<std::string> binaryMonitorOptions(int port);

// The PETSCII code for a key name the keyboard feed can carry ("Return", "Space"); nothing
// for the others (Escape and Control have no code that reaches a program that way).
std::optional<std::uint8_t> feedCodeForKey(std::string_view keyName);

}  // namespace quillmar::vice_monitor
