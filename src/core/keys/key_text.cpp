/*
 * Turns key text into key-down and key-up events in separate passes, joined by keyTextEvents().
 * Shifted symbols are first rewritten as brace groups, so the later passes need only know
 * brackets, marks and plain characters. No pass keeps state between calls or reports an error.
 * latin1FromUtf8() stands apart: a caller with UTF-8 text runs it beforehand, since the passes
 * read one byte as one character.
 */
#include "core/keys/key_text.h"

#include "core/keys/named_keys.h"

namespace quillmar::keys {

namespace {

// The unshifted key that carries a shifted symbol on a UK layout; 0 for other characters.
char shiftedSymbolKey(unsigned char c) {
    // Cases 163 and 172 need the unsigned type: as a signed char those bytes are negative and
    // would match nothing.
    switch (c) {
        case '!': return '1';
        case '"': return '2';
        case 163: return '3';  // pound sign
        case '$': return '4';
        case '%': return '5';
        case '^': return '6';
        case '&': return '7';
        case '*': return '8';
        case '(': return '9';
        case ')': return '0';
        case '_': return '-';
        case '+': return '=';
        case ':': return ';';
        case '@': return '\'';
        case '~': return '#';
        case '<': return ',';
        case '>': return '.';
        case '?': return '/';
        case '|': return '\\';
        case 172: return '`';  // not sign
        default: return 0;
    }
}

bool isModifierMark(char c) { return c == '!' || c == '&' || c == '^'; }

bool isSyntaxCharacter(char c) { return c == '[' || c == ']' || c == '{' || c == '}'; }

// Removes the first `c` in `text`; true when there was one.
bool eraseFirst(std::string& text, char c) {
    const auto at = text.find(c);
    if (at == std::string::npos) return false;
    text.erase(at, 1);
    return true;
}

bool contains(const std::string& text, char c) { return text.find(c) != std::string::npos; }

}  // namespace

std::string replaceShiftedSymbols(std::string_view keys) {
    std::string out;
    out.reserve(keys.size());
    for (const char c : keys) {
        const char key = shiftedSymbolKey(static_cast<unsigned char>(c));
        // Looks at the output, where a replaced symbol ends in "}" and so is never taken for an
        // opening brace. "a!{!b}" becomes "a{!1}{!b}".
        const bool isMark = isModifierMark(c) && !out.empty() && out.back() == '{';
        if (key == 0 || isMark) {
            out.push_back(c);
            continue;
        }
        out += "{!";
        out.push_back(key);
        out.push_back('}');
    }
    return out;
}

std::vector<std::string> tokenizeKeyText(std::string_view text) {
    // Every bracket before the scan position has been consumed, so searching from the
    // opening character finds the same closer as skipping the consumed ones would.
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const char c = text[at];
        std::size_t end = at;  // last character of the token
        // Without a closer `end` stays at `at`, so the bracket alone is the token and the scan
        // still moves on: "[Up]a{" splits into "[Up]", "a" and "{".
        if (c == '[' || c == '{') {
            const auto close = text.find(c == '[' ? ']' : '}', at + 1);
            if (close != std::string_view::npos) end = close;
        }
        tokens.emplace_back(text.substr(at, end - at + 1));
        at = end + 1;
    }
    return tokens;
}

std::vector<KeyEvent> tokenEvents(std::string_view token, const KeyboardLayout& layout) {
    std::string rest(token);
    bool shift = false;
    bool alt = false;
    bool control = false;
    if (contains(rest, '{') && contains(rest, '}')) {
        rest.erase(0, rest.find('{') + 1);
        eraseFirst(rest, '}');
        shift = eraseFirst(rest, '!');
        alt = eraseFirst(rest, '&');
        control = eraseFirst(rest, '^');
    }
    // Needed because the layout answers with the unshifted key. Tested before the square brackets
    // come off, so the E of "[Escape]" adds no Shift.
    if (!rest.empty() && rest.front() >= 'A' && rest.front() <= 'Z') shift = true;

    std::vector<KeyEvent> events;
    // The array's order is the order of both the presses and the releases.
    const std::pair<bool, Keysym> modifiers[] = {{shift, kShift}, {alt, kAlt}, {control, kControl}};
    for (const auto& [wanted, key] : modifiers) {
        if (wanted) events.push_back({key, true});
    }

    // Runs on what the brace group left, so "{^[F4]}" presses F4 with Control down. An unknown
    // name finds no keys and leaves just the modifiers.
    if (contains(rest, '[') && contains(rest, ']')) {
        rest.erase(0, rest.find('[') + 1);
        eraseFirst(rest, ']');
        for (const Keysym key : findNamedKeys(rest)) {
            events.push_back({key, true});
            events.push_back({key, false});
        }
    } else if (!rest.empty() && !isSyntaxCharacter(rest.front())) {
        // Only the first character counts: "{!ab}" types a shifted a and drops the b.
        const Keysym key = layout.keyForCharacter(static_cast<unsigned char>(rest.front()));
        events.push_back({key, true});
        events.push_back({key, false});
    }

    for (const auto& [wanted, key] : modifiers) {
        if (wanted) events.push_back({key, false});
    }
    return events;
}

// One unfit byte returns the whole input, never a half-converted text, so text that is already
// Latin-1 normally passes through.
std::string latin1FromUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            continue;
        }
        // Only the two-byte forms of U+0080 to U+00FF fit in one byte.
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 >= text.size()) return std::string(text);
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if ((next & 0xC0) != 0x80) return std::string(text);
        // The lead byte's low two bits become the top two: "£" is C2 A3, giving 0x80 | 0x23 = 163,
        // and "é" is C3 A9, giving 0xC0 | 0x29 = 233.
        out.push_back(static_cast<char>(((lead & 0x03) << 6) | (next & 0x3F)));
        ++i;
    }
    return out;
}

std::vector<std::vector<KeyEvent>> keyTextEvents(std::string_view keys, const KeyboardLayout& layout) {
    std::vector<std::vector<KeyEvent>> out;
    for (const std::string& token : tokenizeKeyText(replaceShiftedSymbols(keys))) {
        // A token that sends nothing still adds its empty list, so the sender waits its delay for
        // that token too.
        out.push_back(tokenEvents(token, layout));
    }
    return out;
}

}  // namespace quillmar::keys
