// One attach through VICE's text monitor: connect, the attach command, `x`, and the end of
// the connection, all within the timeout.
//
// Seen on VICE 3.10: while a text monitor connection is open, a binary monitor command
// makes closing the text connection later throw VICE into entering and leaving its monitor
// thousands of times a second for good. So the binary connection stays idle from connect
// to close, and this waits until VICE has closed its side.
#pragma once

#include <chrono>
#include <string_view>

#include "core/common/failure.h"

namespace quillmar::vice_monitor {

// NoMonitor when nothing listens on the port; CommandFailed for everything after that
// (the binary connection, not this one, tells whether VICE still lives).
Result<Done> attachThroughTextMonitor(int port, std::string_view path, int unit, std::chrono::milliseconds timeout);

}  // namespace quillmar::vice_monitor
