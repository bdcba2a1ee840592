// Any command string, and any pair of program and arguments, splits without reading past
// its end.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/process/command_line.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto half = text.size() / 2;
    const std::string command = quillmar::process::composeCommandString(
        quillmar::process::trimmedProperty(text.substr(0, half)), quillmar::process::trimmedProperty(text.substr(half)));
    (void)quillmar::process::splitCommandLine(command);
    (void)quillmar::process::splitCommandLine(text);
    return 0;
}
