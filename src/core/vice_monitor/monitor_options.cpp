#include "core/vice_monitor/monitor_options.h"

namespace quillmar::vice_monitor {

std::string loopbackAddress(int port) { return "ip4://127.0.0.1:" + std::to_string(port); }

std::vector<std::string> binaryMonitorOptions(int port) {
    return {"-binarymonitor", "-binarymonitoraddress", loopbackAddress(port)};
}

std::optional<std::uint8_t> feedCodeForKey(std::string_view keyName) {
    if (keyName == "Return") return 0x0d;
    if (keyName == "Space") return 0x20;
    return std::nullopt;
}

}  // namespace quillmar::vice_monitor
