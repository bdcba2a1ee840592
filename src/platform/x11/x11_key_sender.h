// The keystroke sender's X11 backend: windows through the window manager, key and
// button events through XTest. A virtual key maps to its X keysym (Escape, Prior = Page
// Up, the keypad, F1-F24 ...); a character maps through the current keyboard map to the
// key that carries it, whose unshifted symbol names the virtual key. A keypad digit is sent
// as its digit keysym, NumLock locked for the press when the keyboard map needs it. The mouse-button
// names become XTest button events.
#pragma once

#include <X11/X.h>

#include <memory>

#include "core/keys/key_sender.h"

namespace quillmar::x11 {

// NoSymbol for a virtual key with no X counterpart.
KeySym keysymForVirtualKey(keys::VirtualKey key);
// kVkNone for a keysym no virtual key names.
keys::VirtualKey virtualKeyForKeysym(KeySym keysym);

// Connects to $DISPLAY on first use.
std::unique_ptr<keys::KeySenderBackend> makeKeySenderBackend();

}  // namespace quillmar::x11
