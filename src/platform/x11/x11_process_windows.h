// The process runner's window watch on X11: the child's first window is the first
// top-level window whose _NET_WM_PID is the child's process id.
#pragma once

#include <memory>

#include "platform/process/process_windows.h"

namespace quillmar::x11 {

std::shared_ptr<process::ProcessWindows> makeProcessWindows();

}  // namespace quillmar::x11
