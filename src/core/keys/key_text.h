// The key-text syntax: plain characters, named keys in square brackets ("[Escape]") and
// brace groups adding one modifier ("{!x}" Shift, "{&x}" Alt, "{^x}" Control).
//
// The pipeline is pure: replaceShiftedSymbols, then tokenizeKeyText, then tokenEvents per
// token. Any text is accepted; malformed text never reads past its end:
//  - a "[" or "{" with no later "]" or "}" is a token of its own and sends nothing;
//  - a stray "]" or "}" sends nothing (none of the four can be typed as characters);
//  - a closing "]" or "}" is searched from its opening character on, so a stray closer
//    earlier in the text is never taken;
//  - a group with nothing after its mark ("{^}") presses and releases the modifier only,
//    as an unknown key name does.
// Text is single-byte (Latin-1): "£" is byte 163, "¬" byte 172.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/keys/key_event.h"

namespace quillmar::keys {

// Replaces each shifted symbol by the brace group pressing Shift with the key that
// carries it on a UK layout: "!" becomes "{!1}", "@" becomes "{!'}". "!", "^" and "&"
// directly after a "{" are modifier marks and stay.
std::string replaceShiftedSymbols(std::string_view keys);

// Splits text (after replaceShiftedSymbols) into tokens: "[...]", "{...}" or one character.
std::vector<std::string> tokenizeKeyText(std::string_view text);

// The key events of one token: modifier downs (Shift, Alt, Control), the key's down and
// up, modifier ups in the same order.
std::vector<KeyEvent> tokenEvents(std::string_view token, const KeyboardLayout& layout);

// Key text from a UTF-8 source (a terminal, a UTF-8 file) as the single-byte text the
// pipeline reads: valid UTF-8 whose characters all lie in Latin-1 is converted; any other
// text is returned unchanged.
std::string latin1FromUtf8(std::string_view text);

// The whole pipeline: one list of events per token, in order.
std::vector<std::vector<KeyEvent>> keyTextEvents(std::string_view keys, const KeyboardLayout& layout);

}  // namespace quillmar::keys
