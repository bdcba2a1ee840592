// Start-up measurement: with QUILLMAR_STARTUP_TIMING set, the program prints the wall-clock
// time of its first paint and its peak resident memory, then quits. bench/ui reads them.
#pragma once

class QWidget;

namespace quillmar::app {

void reportFirstPaintIfAsked(QWidget* window);

}  // namespace quillmar::app
