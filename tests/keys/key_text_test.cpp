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

KeyEvent down(Keysym k) { return {k, true}; }
KeyEvent up(Keysym k) { return {k, false}; }
Events press(Keysym k) { return {down(k), up(k)}; }
Events withModifier(Keysym modifier, const Events& inner) {
    Events out{down(modifier)};
    out.insert(out.end(), inner.begin(), inner.end());
    out.push_back(up(modifier));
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

constexpr Keysym kEscape = 0xff1b, kHome = 0xff50, kEnd = 0xff57, kF4 = 0xffc1;

INSTANTIATE_TEST_SUITE_P(
    WellFormed, KeySequence,
    ::testing::Values(
        SequenceCase{"[Escape]", press(kEscape)},
        SequenceCase{"[escape ]", press(kEscape)},
        SequenceCase{"[ \tESCAPE\n]", press(kEscape)},
        SequenceCase{"Hi", concat({withModifier(kShift, press('h')), press('i')})},
        SequenceCase{"a!b", concat({press('a'), withModifier(kShift, press('1')), press('b')})},
        SequenceCase{"{^v}", withModifier(kControl, press('v'))},
        SequenceCase{"{&[F4]}", withModifier(kAlt, press(kF4))},
        SequenceCase{"x{^[Home]}[End]", concat({press('x'), withModifier(kControl, press(kHome)), press(kEnd)})},
        SequenceCase{"[A]", {}},
        SequenceCase{"", {}},
        // An upper-case letter in a group adds Shift once, pressed before Control.
        SequenceCase{"{^A}", {down(kShift), down(kControl), down('a'), up('a'), up(kShift),
                              up(kControl)}},
        // Unknown name in a group: the modifier alone.
        SequenceCase{"{![Nope]}", {down(kShift), up(kShift)}},
        // A mouse button name is a named key like any other.
        SequenceCase{"[lbutton]", press(kMouseLeft)},
        // A character the layout cannot type is still sent, with the layout's answer.
        SequenceCase{"\xe9", press(kNoSymbol)}));

// Text the syntax does not define: never a crash, never a read past the end.
INSTANTIATE_TEST_SUITE_P(
    Malformed, KeySequence,
    ::testing::Values(
        SequenceCase{"[", {}}, SequenceCase{"{", {}}, SequenceCase{"]", {}}, SequenceCase{"}", {}},
        // The unterminated "[" is dropped and the rest typed as characters.
        SequenceCase{"a[Escape", concat({press('a'), withModifier(kShift, press('e')), press('s'), press('c'),
                                         press('a'), press('p'), press('e')})},
        // The unterminated "{" is dropped; its mark, no longer in a group, is typed as a character.
        SequenceCase{"{^v", concat({press(kNoSymbol), press('v')})},
        SequenceCase{"{^}", {down(kControl), up(kControl)}},
        SequenceCase{"{}", {}},
        // Stray closers before a well-formed token do not capture its search.
        SequenceCase{"]}[End]{^v}", concat({press(kEnd), withModifier(kControl, press('v'))})},
        // A group whose key is an unterminated name: the modifier alone.
        SequenceCase{"{^[Home}", {down(kControl), up(kControl)}},
        // A second mark breaks the group: "{^{!1}}" after the shifted-symbol pass.
        SequenceCase{"{^!}", {down(kShift), down(kControl), up(kShift), up(kControl)}}));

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
    EXPECT_EQ(allEvents("@"), withModifier(kShift, press('\'')));
    EXPECT_EQ(allEvents("|"), withModifier(kShift, press('\\')));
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

TEST(kNamedKeys, HoldsTheSeventyTwoNamesWithTheirKeysyms) {
    EXPECT_EQ(kNamedKeys.size(), 72u);
    std::set<std::string> names;
    for (const auto& entry : kNamedKeys) names.insert(normalizedKeyName(entry.name));
    EXPECT_EQ(names.size(), 72u) << "names must be unique without regard to case";

    const std::pair<std::string_view, Keysym> keys[] = {
        {"Escape", 0xff1b},   {"RETURN", 0xff0d}, {"control", 0xffe3}, {"Prior", 0xff55},   {"Scroll", 0xff14},
        {"NumLock", 0xff7f},  {"F1", 0xffbe},     {"f24", 0xffd5},     {"NumPad0", 0xffb0}, {"Divide", 0xffaf},
        {"SnapShot", 0xff61}, {"Back", 0xff08},   {"Help", 0xff6a},    {"MButton", 0xfeea}, {"Space", 0x20},
        {"Menu", 0xffe9},     {"Capital", 0xffe5}};
    for (const auto& [name, key] : keys) EXPECT_EQ(findNamedKeys(name), std::vector<Keysym>{key}) << name;
    EXPECT_TRUE(findNamedKeys("F25").empty());
    EXPECT_TRUE(findNamedKeys("").empty());
}

}  // namespace
}  // namespace quillmar::keys
