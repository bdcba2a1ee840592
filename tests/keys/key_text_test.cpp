#include "core/keys/key_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/keys/named_keys.h"
#include "keys/fake_layout.h"

namespace quillmar::keys {
namespace {

using testing::FakeLayout;
using Events = std::vector<KeyEvent>;

KeyEvent down(VirtualKey k) { return {k, true, std::uint16_t(k + 0x100), (k + 0x100u) * 256u + 1u}; }
KeyEvent up(VirtualKey k) { return {k, false, std::uint16_t(k + 0x100), (k + 0x100u) * 256u + 1u}; }
KeyEvent modifierUp(VirtualKey k) { return {k, false, 0, 0}; }
Events press(VirtualKey k) { return {down(k), up(k)}; }
Events withModifier(VirtualKey modifier, const Events& inner) {
    Events out{down(modifier)};
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back(modifierUp(modifier));
    return out;
}
Events concat(std::initializer_list<Events> parts) {
    Events out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Events allEvents(std::string_view keys) {
    Events out;
    for (const auto& token : keyTextEvents(keys, FakeLayout{})) out.insert(out.end(), token.begin(), token.end());
    return out;
}

struct SequenceCase {
    std::string keys;
    Events expected;
};

class KeySequence : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(KeySequence, GivesTheExpectedEvents) {
    EXPECT_EQ(allEvents(GetParam().keys), GetParam().expected) << "keys: " << GetParam().keys;
}

constexpr VirtualKey kEscape = 0x1B, kHome = 0x24, kEnd = 0x23, kF4 = 0x73;

INSTANTIATE_TEST_SUITE_P(
    WellFormed, KeySequence,
    ::testing::Values(
        SequenceCase{"[Escape]", press(kEscape)},
        SequenceCase{"[escape ]", press(kEscape)},
        SequenceCase{"[ \tESCAPE\n]", press(kEscape)},
        SequenceCase{"Hi", concat({withModifier(kVkShift, press('H')), press('I')})},
        SequenceCase{"a!b", concat({press('A'), withModifier(kVkShift, press('1')), press('B')})},
        SequenceCase{"{^v}", withModifier(kVkControl, press('V'))},
        SequenceCase{"{&[F4]}", withModifier(kVkMenu, press(kF4))},
        SequenceCase{"x{^[Home]}[End]", concat({press('X'), withModifier(kVkControl, press(kHome)), press(kEnd)})},
        SequenceCase{"[A]", {}},
        SequenceCase{"", {}},
        // An upper-case letter in a group adds Shift once, pressed before Control.
        SequenceCase{"{^A}", {down(kVkShift), down(kVkControl), down('A'), up('A'), modifierUp(kVkShift),
                              modifierUp(kVkControl)}},
        // Unknown name in a group: the modifier alone.
        SequenceCase{"{![Nope]}", {down(kVkShift), modifierUp(kVkShift)}},
        // A mouse button name is a named key like any other.
        SequenceCase{"[lbutton]", press(kVkLButton)},
        // A character the layout cannot type is still sent, with the layout's answer.
        SequenceCase{"\xe9", press(kVkNone)}));

// Text the syntax does not define: never a crash, never a read past the end.
INSTANTIATE_TEST_SUITE_P(
    Malformed, KeySequence,
    ::testing::Values(
        SequenceCase{"[", {}}, SequenceCase{"{", {}}, SequenceCase{"]", {}}, SequenceCase{"}", {}},
        // The unterminated "[" is dropped and the rest typed as characters.
        SequenceCase{"a[Escape", concat({press('A'), withModifier(kVkShift, press('E')), press('S'), press('C'),
                                         press('A'), press('P'), press('E')})},
        // The unterminated "{" is dropped; its mark, no longer in a group, is typed as a character.
        SequenceCase{"{^v", concat({press(kVkNone), press('V')})},
        SequenceCase{"{^}", {down(kVkControl), modifierUp(kVkControl)}},
        SequenceCase{"{}", {}},
        // Stray closers before a well-formed token do not capture its search.
        SequenceCase{"]}[End]{^v}", concat({press(kEnd), withModifier(kVkControl, press('V'))})},
        // A group whose key is an unterminated name: the modifier alone.
        SequenceCase{"{^[Home}", {down(kVkControl), modifierUp(kVkControl)}},
        // A second mark breaks the group: "{^{!1}}" after the shifted-symbol pass.
        SequenceCase{"{^!}", {down(kVkShift), down(kVkControl), modifierUp(kVkShift), modifierUp(kVkControl)}}));

TEST(ShiftedSymbols, EachSymbolBecomesItsShiftGroup) {
    const std::pair<std::string, std::string> cases[] = {
        {"!", "{!1}"},  {"\"", "{!2}"}, {"\xa3", "{!3}"}, {"$", "{!4}"},  {"%", "{!5}"},  {"^", "{!6}"},
        {"&", "{!7}"},  {"*", "{!8}"},  {"(", "{!9}"},    {")", "{!0}"},  {"_", "{!-}"},  {"+", "{!=}"},
        {":", "{!;}"},  {"@", "{!'}"},  {"~", "{!#}"},    {"<", "{!,}"},  {">", "{!.}"},  {"?", "{!/}"},
        {"|", "{!\\}"}, {"\xac", "{!`}"},
        // Marks directly after "{" stay; other symbols there are still replaced.
        {"{!a}", "{!a}"}, {"{&a}", "{&a}"}, {"{^a}", "{^a}"}, {"{@}", "{{!'}}"},
        {"!!", "{!1}{!1}"}, {"a1[]{}#", "a1[]{}#"}};
    for (const auto& [in, out] : cases) EXPECT_EQ(replaceShiftedSymbols(in), out) << in;
}

TEST(ShiftedSymbols, TypedThroughTheUkKeys) {
    EXPECT_EQ(allEvents("@"), withModifier(kVkShift, press(0xC0)));
    EXPECT_EQ(allEvents("|"), withModifier(kVkShift, press(0xDC)));
}

TEST(Latin1FromUtf8, ConvertsOnlyTextThatIsAllLatin1) {
    const std::pair<std::string, std::string> cases[] = {
        {"a\xc2\xa3" "b\xc2\xac", "a\xa3" "b\xac"},  // pound and not signs
        {"\xc3\xa9\xc3\xbf", "\xe9\xff"},
        {"[Escape]", "[Escape]"},
        {"\xa3", "\xa3"},                       // already single-byte
        {"\xe2\x82\xac", "\xe2\x82\xac"},     // the euro sign has no Latin-1 byte
        {"x\xc2", "x\xc2"},                     // cut short
        {"\xc2\x41", "\xc2\x41"},               // not a continuation byte
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(latin1FromUtf8(in), out) << in;
}

TEST(Tokenizer, SplitsIntoNamesGroupsAndCharacters) {
    EXPECT_EQ(tokenizeKeyText("x{^[Home]}[End]"), (std::vector<std::string>{"x", "{^[Home]}", "[End]"}));
    EXPECT_EQ(tokenizeKeyText("[a{b]c}"), (std::vector<std::string>{"[a{b]", "c", "}"}));
    EXPECT_EQ(tokenizeKeyText("a["), (std::vector<std::string>{"a", "["}));
}

TEST(kNamedKeys, HoldsTheSeventyTwoNamesWithTheirCodes) {
    EXPECT_EQ(kNamedKeys.size(), 72u);
    std::set<std::string> names;
    for (const auto& entry : kNamedKeys) names.insert(normalizedKeyName(entry.name));
    EXPECT_EQ(names.size(), 72u) << "names must be unique without regard to case";

    const std::pair<std::string_view, VirtualKey> codes[] = {
        {"Escape", 0x1B}, {"RETURN", 0x0D}, {"control", 0x11}, {"Prior", 0x21},  {"Scroll", 0x91},
        {"NumLock", 0x90}, {"F1", 0x70},    {"f24", 0x87},     {"NumPad0", 0x60}, {"Divide", 0x6F},
        {"SnapShot", 0x2C}, {"Back", 0x08}, {"Help", 0x2F},    {"MButton", 0x04}, {"Space", 0x20}};
    for (const auto& [name, code] : codes) EXPECT_EQ(findNamedKeys(name), std::vector<VirtualKey>{code}) << name;
    EXPECT_TRUE(findNamedKeys("F25").empty());
    EXPECT_TRUE(findNamedKeys("").empty());
}

}  // namespace
}  // namespace quillmar::keys
