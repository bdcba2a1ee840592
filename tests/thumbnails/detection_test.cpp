/*
 * Checks how a picture format is picked from a file's length, its name and the two bytes of its
 * load address. Two sources take part: entries of a definitions text that are tied to a load
 * address, and a built-in list of signatures. Definitions are matched first and a matching
 * signature overrides them; within each source the last match wins. The table of cases runs with
 * empty definitions, so it shows the signatures alone, and the later tests add definitions texts.
 */
#include <gtest/gtest.h>

#include "core/pictures/definitions.h"
#include "core/thumbnails/picture_detection.h"

namespace quillmar::thumbnails {
namespace {

using pictures::Definitions;

// One row of the table: what is known of a file, and the extension detection should give it.
struct SignatureCase {
    std::size_t size;
    std::string name;
    std::uint16_t load;
    std::string ext;  // empty: not found
};

// googletest calls this to show a failing case. The load address comes last because std::hex stays
// set on the stream and would turn the size into hex as well.
void PrintTo(const SignatureCase& c, std::ostream* os) { *os << '"' << c.name << "\" " << c.size << " $" << std::hex << c.load; }

// At $6000 the length decides how a cut Koala file is read. 2 + 8000 + 1000 = 9002 bytes hold the
// load address, bitmap and screen RAM, so 9002, 9503 and 10002 give .koa even for a name starting
// with GG. With 9001 bytes GGLOGO is taken as packed. At the full 10003 bytes the name counts
// again, so x.koa in small letters isn't found.
class BuiltInSignatures : public testing::TestWithParam<SignatureCase> {};

TEST_P(BuiltInSignatures, GiveTheirExtension) {
    const SignatureCase& c = GetParam();
    // The load address is passed as it stands in a file, low byte first: 0x3F8E goes in as 0x8E,
    // 0x3F.
    const Detection d = detectPictureFormat(Definitions{}, c.size, c.name, static_cast<std::uint8_t>(c.load),
                                            static_cast<std::uint8_t>(c.load >> 8));
    // A miss has to leave the extension empty too, not just the flag unset.
    EXPECT_EQ(d.found, !c.ext.empty());
    EXPECT_EQ(d.ext, c.ext);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, BuiltInSignatures, testing::Values(
    SignatureCase{10003, "X.KOA", 0x1234, ".koa"},             // any load address
    SignatureCase{10003, "\x81PIC A BILD", 0x0000, ".koa"},   // Koala's own file name
    SignatureCase{10003, "X\x81PIC", 0x6000, ""},             // the 0x81PIC test is a prefix test
    SignatureCase{10003, "x.koa", 0x6000, ""},                // name tests are case-sensitive
    SignatureCase{10004, "X.KOA", 0x6000, ""},
    SignatureCase{9332, "ANY", 0x3F8E, ".pmg"},
    SignatureCase{9332, "ANY", 0x3F8F, ""},
    SignatureCase{9009, "MY PIC", 0x2000, ".art"},
    SignatureCase{9009, "MY.ART", 0x2001, ""},
    SignatureCase{9194, "", 0x4000, ".ish"},
    SignatureCase{9218, "", 0x2000, ".hed"},
    SignatureCase{10242, "P-LOGO", 0x4000, ".a64"},
    SignatureCase{10242, "XP-LOGO", 0x4000, ""},
    SignatureCase{9218, "DDLOGO", 0x1C00, ".dd"},
    SignatureCase{9218, "LOGO.DD", 0x5C00, ".dd"},
    SignatureCase{9217, "LOGO.DD", 0x5C00, ""},
    SignatureCase{3, "JJ", 0x1C00, ".jj"},                    // packed: any size
    SignatureCase{5000, "A.GG", 0x6000, ".gg"},
    SignatureCase{5000, "A.GG", 0x5C00, ""},
    SignatureCase{10218, "", 0x3C00, ".ism"},
    SignatureCase{10277, "", 0x7EEF, ".cdu"},
    SignatureCase{10242, "LOGO.PI", 0xA000, ".pi"},
    SignatureCase{10242, "PI.LOGO", 0xA000, ".pi"},
    SignatureCase{8194, "HZ.LOGO", 0x2000, ".gcd"},
    SignatureCase{8002, "S.LOGO", 0x2000, ".fgs"},
    SignatureCase{10018, "MPIC LOGO", 0x2000, ".ocp"},
    SignatureCase{10003, "LOGO.GIG", 0x6000, ".gig"},         // Koala's size too: the later .gig wins
    SignatureCase{10003, "G'LOGO.KOA", 0x6000, ".gig"},
    SignatureCase{8002, "G'LOGO", 0x6000, ".gih"},
    SignatureCase{8002, "LOGO.GIH", 0x2000, ""},
    // A Koala file cut short, whatever its name: Koala's layout, never the packed reading.
    SignatureCase{9503, "ANY", 0x6000, ".koa"},
    SignatureCase{9503, "GGLOGO", 0x6000, ".koa"},
    SignatureCase{9002, "X.KOA", 0x6000, ".koa"},
    SignatureCase{10002, "ANY", 0x6000, ".koa"},
    SignatureCase{9001, "GGLOGO", 0x6000, ".gg"},   // too short for bitmap and screen RAM: packed
    SignatureCase{9503, "ANY", 0x4000, ""},
    SignatureCase{0, "", 0x0000, ""}));
// clang-format on

TEST(BuiltInSignatures, ListEveryMatchInOrder) {
    // The name fits two signatures of this length, .koa by its ending and .gig by its G' prefix.
    // Both are returned in list order, and detection takes the later one.
    const auto m = matchingSignatures(10003, "G'A.KOA", 0x00, 0x60);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].order, 1);
    EXPECT_EQ(m[1].order, 16);
}

// Definitions whose selection file (the one detection reads while it exists) is `body`.
Definitions definitions(const std::string& body) { return Definitions::fromTexts(body, std::nullopt); }

TEST(DefinitionsDetection, MatchesLengthAndLoadAddressOfTiedDefinitions) {
    const auto file = definitions(
        "[Formats]\nNum=3\n"
        "[Format1]\nLoadAdressYes=1\nLoadAdress=$4000\nFileLength=5002\nFileExt=.aaa\n"
        "[Format2]\nLoadAdressYes=0\nLoadAdress=$4000\nFileLength=5002\nFileExt=.bbb\n"  // not tied: skipped
        "[Format3]\nLoadAdressYes=1\nLoadAdress=$4000\nFileLength=5002\nFileExt=.ccc\n");
    EXPECT_EQ(detectPictureFormat(file, 5002, "", 0x00, 0x40).ext, ".ccc");  // the last match decides
    // The same two bytes swapped mean $0040, which no definition here has.
    EXPECT_FALSE(detectPictureFormat(file, 5002, "", 0x40, 0x00).found);     // byte order: low first
    EXPECT_FALSE(detectPictureFormat(file, 5003, "", 0x00, 0x40).found);
}

TEST(DefinitionsDetection, EmptyExtensionUndoesAMatchAndSignaturesOverride) {
    // Both definitions fit the file. The second one, with no extension, replaces .mine and so
    // leaves the file without a format.
    const auto file = definitions(
        "[Formats]\nNum=2\n"
        "[Format1]\nLoadAdressYes=1\nLoadAdress=$6000\nFileLength=10003\nFileExt=.mine\n"
        "[Format2]\nLoadAdressYes=1\nLoadAdress=$6000\nFileLength=10003\nFileExt=\n");
    const Detection none = detectPictureFormat(file, 10003, "A", 0x00, 0x60);
    EXPECT_FALSE(none.found);
    EXPECT_EQ(none.ext, "");
    // Signatures are tried after the definitions, so the undone match doesn't stop .GIG from being
    // recognised.
    EXPECT_EQ(detectPictureFormat(file, 10003, "A.GIG", 0x00, 0x60).ext, ".gig");
}

TEST(DefinitionsDetection, MalformedLoadAddressOfATiedDefinitionFails) {
    // In turn: no address at all, no dollar sign, too few digits, a digit that isn't hex, and the
    // dollar sign at the wrong end.
    for (const char* value : {"", "6000", "$60", "$6G00", "6000$"}) {
        // For the empty value the key is left out altogether, so a missing address has to throw as
        // well.
        const auto file = definitions(std::string("[Formats]\nNum=1\n[Format1]\nLoadAdressYes=1\nFileExt=.x\n") +
                                      (*value ? std::string("LoadAdress=") + value + "\n" : ""));
        EXPECT_THROW(detectPictureFormat(file, 1, "", 0, 0), pictures::ConversionError) << "'" << value << "'";
    }
    // Untied definitions are not looked at, whatever their address says.
    const auto untied = definitions("[Formats]\nNum=1\n[Format1]\nLoadAdressYes=0\nLoadAdress=junk\n");
    EXPECT_NO_THROW(detectPictureFormat(untied, 1, "", 0, 0));
}

TEST(DefinitionsDetection, LoadAddressIsTakenApartByPosition) {
    // The digits are taken from fixed places after the dollar sign, two for the high byte and two
    // for the low one; text behind them is ignored.
    const pictures::LoadAddressBytes b = pictures::parseLoadAddress("$3F8E trailing");
    EXPECT_EQ(b.high, 0x3F);
    EXPECT_EQ(b.low, 0x8E);
}

TEST(DefinitionsDetection, TheDecodingFileIsReadWhenTheSelectionFileIsMissing) {
    const std::string tied = "[Formats]\nNum=1\n[Format1]\nLoadAdressYes=1\nLoadAdress=$4000\nFileLength=7\nFileExt=.q\n";
    // The first text is the selection file and the second the decoding file. nullopt stands for a
    // missing file, which is not the same as an empty one.
    EXPECT_EQ(detectPictureFormat(Definitions::fromTexts(std::nullopt, tied), 7, "", 0x00, 0x40).ext, ".q");
    // An empty selection file exists: the decoding file is not looked at.
    EXPECT_FALSE(detectPictureFormat(Definitions::fromTexts("", tied), 7, "", 0x00, 0x40).found);
}

TEST(DefinitionsDetection, HugeCountDoesNotHang) {
    // Only Format2 exists under a count of 2147483647. The gap at Format1 must not end the search,
    // and the numbers without a section must not cost a step each that adds up to a hang.
    const auto file = definitions(
        "[Formats]\nNum=2147483647\n[Format2]\nLoadAdressYes=1\nLoadAdress=$0801\nFileLength=9\nFileExt=.z\n");
    EXPECT_EQ(detectPictureFormat(file, 9, "", 0x01, 0x08).ext, ".z");
}

}  // namespace
}  // namespace quillmar::thumbnails
