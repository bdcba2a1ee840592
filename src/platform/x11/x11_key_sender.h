// The keystroke sender's X11 backend: windows through the window manager, key and
// button events through XTest. A key's keysym goes to the key that carries it in the
// current keyboard map; a character maps to the key that carries it, named by that key's
// unshifted keysym. A keypad digit is sent as its digit keysym, NumLock locked for the
// press when the keyboard map needs it. The pointer-button keysyms become button events.
#pragma once

#include <memory>

#include "core/keys/key_sender.h"

namespace quillmar::x11 {

// Connects to $DISPLAY on first use.
std::unique_ptr<keys::KeySenderBackend> makeKeySenderBackend();

}  // namespace quillmar::x11
