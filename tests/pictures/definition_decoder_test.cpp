// The definition-driven decoder and the definitions files: number conversion, key lookup,
// the two files and their key subsets, acceptance, packing switches, offsets, colours, sizes
// and interlace.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/pictures/definitions_file.h"
#include "core/pictures/definition_decoder.h"
#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

using testing::ByteVector;

constexpr Rgb kDrawnBlack = 0x010101;
const Palette kIniPalette = [] {
    Palette p = kC64Palette;
    p[0] = kDrawnBlack;
    return p;
}();

int iniCode(const Picture& p, int x, int y) { return testing::codeAt(p, x, y, kIniPalette); }

TEST(DefinitionsFile, AMalformedNumberNamesItsText) {
    try {
        parseDefinitionNumber("$ZZ");
        ADD_FAILURE();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "$ZZ");
        EXPECT_EQ(e.failure().kind, FailureKind::notAnInteger);
    }
}

TEST(DefinitionsFile, KeysIgnoreCaseAndTheFirstOccurrenceCounts) {
    const auto f = DefinitionsFile::fromText("[Formats]\nNum=3\n[format1]\nFILEEXT = .koa\nfileext=.art\nYes=$1\nNo=abc\n");
    EXPECT_EQ(f.readInteger("FORMATS", "num", 0), 3);
    EXPECT_EQ(f.readString("Format1", "FileExt", ""), ".koa");
    EXPECT_TRUE(f.readFlag("Format1", "Yes"));
    EXPECT_FALSE(f.readFlag("Format1", "No"));  // not a number: the default 0
    EXPECT_FALSE(f.readFlag("Format1", "Missing"));
    EXPECT_EQ(f.readNumber("Format1", "Missing", "160"), 160);
    EXPECT_THROW(f.readNumber("Format1", "Missing"), ConversionError);
    // Indented lines are keys of their own, not continuations of the line before.
    const auto indented = DefinitionsFile::fromText("  [Format1]\r\nFileExt=.k\r\n  Pixels320=1\r\n\tNum=2\r\n");
    EXPECT_EQ(indented.readString("Format1", "FileExt", ""), ".k");
    EXPECT_TRUE(indented.readFlag("Format1", "Pixels320"));
    EXPECT_EQ(indented.readInteger("Format1", "Num", 0), 2);
}

class DefinitionDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() /
                  ("quillmar-ini-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    // Writes a definitions file with one section per text, numbered from 1.
    void write(const char* name, std::initializer_list<std::string> definitions) {
        std::ofstream out(folder_ / name);
        out << "[Formats]\nNum=" << definitions.size() << "\n";
        int n = 0;
        for (const std::string& d : definitions) out << "[Format" << ++n << "]\n" << d << "\n";
    }
    // Decodes with the definitions the folder holds now.
    std::unique_ptr<Picture> load(const std::string& ext, const ByteVector& bytes) {
        return std::make_unique<Picture>(testing::decodeAs("definition", bytes, ext, Definitions::load(folder_)));
    }

    std::filesystem::path folder_;
};

// The multicolour layout of a 10003-byte file loaded at $6000.
const std::string kKoala =
    "FileExt=.koa\nLoadAdressYes=1\nLoadAdress=$6000\nFileLengthYes=1\nFileLength=10003\nBitmap1Yes=1\n"
    "Bitmap1=2\nVRam1Yes=1\nVRAm1=8002\nCRamYes=1\nCRAm=9002\nBRam1Yes=1\nBRAm1=10001\nPixels160=1\n";

ByteVector koalaFile(std::uint16_t load = 0x6000, std::size_t size = 10003) {
    ByteVector f(size, 0);
    f[0] = static_cast<std::uint8_t>(load);
    f[1] = static_cast<std::uint8_t>(load >> 8);
    f[2] = 0x1B;
    f[8002] = 0x52;
    f[9002] = 0xF7;
    f[10002] = 0x06;
    return f;
}

TEST_F(DefinitionDecoder, MulticolourDefinitionWithCaseBlindExtension) {
    write("tarvexshell.ini", {"FileExt=.art\nPixels320=1\n", kKoala});
    auto d = load(".KOA", koalaFile());
    EXPECT_EQ(d->width(), 320);
    EXPECT_EQ(d->height(), 200);
    const int expected[8] = {6, 6, 5, 5, 2, 2, 7, 7};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(iniCode(*d, x, 0), expected[x]) << x;
    EXPECT_EQ(d->pixel(0, 1), 0x0000AAu);
}

TEST_F(DefinitionDecoder, RefusedFilesAreBlackAtTheDefinitionsSize) {
    write("tarvexshell.ini", {kKoala});
    for (const ByteVector& f : {koalaFile(0x6000, 10004), koalaFile(0x4000)}) {
        auto d = load(".koa", f);
        EXPECT_EQ(d->width(), 320);
        EXPECT_EQ(d->pixel(0, 0), 0u);
        EXPECT_EQ(d->pixel(100, 100), 0u);
    }
}

// Hires, any load address, white paper: set bits draw black, so U[k] for k < 8 can be read
// back from line k of the first cell.
const std::string kProbe =
    "FileExt=.prb\nLoadAdressYes=1\nLoadAdress=0\nBitmap1Yes=1\nBitmap1=2\nBRam1Yes=1\nBRAm1=0\nPixels320=1\n";

std::uint8_t unpackedByte(const Picture& d, int k) {
    std::uint8_t v = 0;
    for (int x = 0; x < 8; ++x)
        if (d.pixel(x, k) == kDrawnBlack) v = static_cast<std::uint8_t>(v | 0x80 >> x);
    return v;
}

TEST_F(DefinitionDecoder, PackingSwitches) {
    struct Case {
        const char* keys;
        ByteVector file;
        ByteVector unpacked;  // U[0..]
    } cases[] = {
        {"Packd=1\nIfPackByte=1\nPackByte=$FE\nPackByteFirst=1\n", {1, 2, 0xFE, 3, 0xC3, 0x81}, {0xC3, 0xC3, 0xC3, 0x81}},
        {"Packd=1\nIfPackByte=1\nPackByte=$FE\n", {1, 2, 0xFE, 0xC3, 3, 0x81}, {0xC3, 0xC3, 0xC3, 0x81}},
        {"Packd=1\nIfPackByte=1\nPackByte=$FE\n", {1, 2, 0xFE, 0xC3, 0, 0x81}, {0x81, 0}},        // count 0
        {"Packd=1\nIfPackByte=1\nPackByte=$FE\n", {1, 2, 0x81, 0xFE}, {0x81, 0}},                 // escape at the end
        {"Packd=1\nIfPackByte=1\nPackByte=$FE\nPackIf=1\nPackByteNum=3\nCheckPackByte=$FE\n",      // plain after all
         {1, 2, 0xFE, 0xC3, 3, 0x81}, {0xFE, 0xC3, 0x03, 0x81}},
        {"Packd=1\nIfPackByte=1\nPackByte=$FE\nIfPackOffset=1\nPackOffset=3\nHeaderLength=3\n",  // escape from the file
         {1, 2, 0xC1, 0xFE, 0xC1, 0x18, 2}, {0xFE, 0x18, 0x18}},
        {"HeaderLength=5\n", {1, 2, 3, 4, 5, 0x42, 0x24}, {0x42, 0x24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        write("tarvexshell.ini", {kProbe + c.keys});
        auto d = load(".prb", c.file);
        for (std::size_t k = 0; k < c.unpacked.size(); ++k)
            EXPECT_EQ(unpackedByte(*d, static_cast<int>(k)), c.unpacked[k]) << "U[" << k << "]";
        EXPECT_EQ(d->pixel(0, 7), 0xFFFFFFu);  // paper: white, "BRAm1" is 0
    }
}

TEST_F(DefinitionDecoder, BackgroundAndScreenRules) {
    // Without screen RAM a hires picture draws set bits black and clear ones in the
    // background, here colour 14 read from U[BRAm1 - 1] = file offset 9.
    write("tarvexshell.ini",
          {"FileExt=.bg\nLoadAdressYes=1\nLoadAdress=0\nBitmap1Yes=1\nBitmap1=2\nBRam1Yes=1\nBRAm1=8\nPixels320=1\n",
           "FileExt=.nobg\nBitmap1Yes=1\nBitmap1=2\nPixels320=1\n",
           "FileExt=.scr\nBitmap1Yes=1\nBitmap1=2\nVRam1Yes=1\nVRAm1=3\nPixels320=1\n"});
    const ByteVector f{0, 0, 0x80, 0xA2, 0, 0, 0, 0, 0, 0x0E};
    auto bg = load(".bg", f);
    EXPECT_EQ(iniCode(*bg, 0, 0), 0);
    EXPECT_EQ(iniCode(*bg, 1, 0), 14);
    // No load address: U[0] is file offset 0; no background: black.
    auto nobg = load(".nobg", ByteVector{0xFF, 0xFF, 0x80});
    EXPECT_EQ(nobg->pixel(0, 0), kDrawnBlack);
    EXPECT_EQ(nobg->pixel(1, 0), kDrawnBlack);
    // Screen RAM at U[VRAm1 - 2] = U[1], the bitmap at U[0]: A2 gives set bits 10, clear bits 2.
    auto scr = load(".scr", ByteVector{0x80, 0xA2});
    EXPECT_EQ(iniCode(*scr, 0, 0), 10);
    EXPECT_EQ(iniCode(*scr, 1, 0), 2);
}

// "InkColour" gives set pixels of a hires definition without screen RAM their colour; left
// out, they stay black, so the definitions written before it draw as they did.
TEST_F(DefinitionDecoder, InkColourOfHiresWithoutScreenRam) {
    const std::string hires = "FileExt=.h\nBitmap1Yes=1\nBitmap1=2\nPixels320=1\n";
    const std::string whitePaper = "BRam1Yes=1\nBRAm1=0\n";
    struct Case {
        std::string keys;
        Rgb set, clear;
    } cases[] = {
        {hires + whitePaper, kDrawnBlack, 0xFFFFFF},             // the Gigapaint hires way
        {hires + whitePaper + "InkColour=0\n", kDrawnBlack, 0xFFFFFF},
        {hires + "InkColour=1\n", 0xFFFFFF, kDrawnBlack},       // the fixed-colour hires files
        {hires + "InkColour=$1E\n", kC64Palette[14], kDrawnBlack},  // low nibble only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        write("tarvexshell.ini", {c.keys});
        auto d = load(".h", ByteVector{0x80, 0x7F});  // no load address: U[0] is the first byte
        EXPECT_EQ(d->pixel(0, 0), c.set);
        EXPECT_EQ(d->pixel(1, 0), c.clear);
        EXPECT_EQ(d->pixel(1, 1), c.set) << "line 1 of the cell: 7F";
        EXPECT_EQ(d->pixel(0, 1), c.clear);
    }
    // Screen RAM, where there is one, still decides.
    write("tarvexshell.ini", {hires + "InkColour=1\nVRam1Yes=1\nVRAm1=3\n"});
    EXPECT_EQ(iniCode(*load(".h", ByteVector{0x80, 0x26}), 0, 0), 2);
}

TEST_F(DefinitionDecoder, SizesAndUndrawnParts) {
    write("tarvexshell.ini",
          {"FileExt=.small\nBitmap1Yes=1\nBitmap1=2\nPixelsVarYes=1\nPixelsX=192\nPixelsY=100\n",
           "FileExt=.own\nBitmap1Yes=1\nBitmap1=2\nPixels320=1\nPixelsOffsetYes=1\nPixOffsetX=1\nPixOffsetY=2\n",
           "FileExt=.huge\nBitmap1Yes=1\nBitmap1=2\nPixelsVarYes=1\nPixelsX=100000\nPixelsY=100000\n"});
    auto small = load(".small", ByteVector(3000, 0x00));
    EXPECT_EQ(small->width(), 192);
    EXPECT_EQ(small->height(), 100);
    EXPECT_EQ(small->pixel(191, 99), kDrawnBlack);

    // A width that is no multiple of 8 cuts the last cell; its columns still take the
    // cell's colours (bits past the bitmap read as clear: the lower pen, 10 here).
    write("tarvexshell.ini",
          {"FileExt=.cut\nPixelsVarYes=1\nPixelsX=100\nPixelsY=16\nBitmap1Yes=1\nBitmap1=2\nVRam1Yes=1\nVRAm1=8002\n"});
    ByteVector cutFile(8000, 0x00);
    cutFile.insert(cutFile.end(), 9000, 0x5A);
    auto cut = load(".cut", cutFile);
    ASSERT_EQ(cut->width(), 100);
    for (int x : {95, 96, 99}) EXPECT_EQ(iniCode(*cut, x, 3), 10) << x;
    write("tarvexshell.ini", {"FileExt=.small\nBitmap1Yes=1\nBitmap1=2\nPixelsVarYes=1\nPixelsX=192\nPixelsY=100\n",
                              "FileExt=.own\nBitmap1Yes=1\nBitmap1=2\nPixels320=1\nPixelsOffsetYes=1\nPixOffsetX=1\nPixOffsetY=2\n",
                              "FileExt=.huge\nBitmap1Yes=1\nBitmap1=2\nPixelsVarYes=1\nPixelsX=100000\nPixelsY=100000\n"});

    auto own = load(".own", ByteVector{16, 8, 0, 0});
    EXPECT_EQ(own->width(), 16);
    EXPECT_EQ(own->height(), 8);
    auto huge = load(".huge", ByteVector(100, 0xFF));
    EXPECT_EQ(huge->width(), 320);
    EXPECT_EQ(huge->height(), 200);
}

TEST_F(DefinitionDecoder, TheTwoFilesAndTheirKeys) {
    // tarvex.ini alone: its definition stays in force, but it cannot set "HeaderLength".
    write("tarvex.ini", {kProbe + "HeaderLength=3\n"});
    auto only = load(".prb", ByteVector{0, 0, 0x81, 0x42});
    EXPECT_EQ(unpackedByte(*only, 0), 0x81);
    // A shell definition replaces it whole.
    write("tarvexshell.ini", {kProbe + "HeaderLength=3\n"});
    auto both = load(".prb", ByteVector{0, 0, 0x81, 0x42});
    EXPECT_EQ(unpackedByte(*both, 0), 0x42);

    // No definition anywhere: nothing to draw.
    auto none = load(".xyz", ByteVector(100, 0xFF));
    EXPECT_TRUE(none->isNull());

    // The count is kept in 8 bits: 256 definitions read as none.
    std::ofstream(folder_ / "tarvexshell.ini") << "[Formats]\nNum=256\n[Format1]\n" << kProbe;
    std::ofstream(folder_ / "tarvex.ini") << "";
    EXPECT_TRUE(load(".prb", ByteVector(10, 0))->isNull());
}

TEST_F(DefinitionDecoder, MissingNumberFailsWhenItsDefinitionIsUsed) {
    write("tarvex.ini", {"FileExt=.bad\nLoadAdressYes=1\n"});
    write("tarvexshell.ini", {"FileExt=.bad\nPixels160=1\nBitmap1Yes=1\nBitmap1=$2Z\n", kProbe});
    const Definitions definitions = Definitions::load(folder_);
    DecodeScratch scratch;
    // The selection file is asked first, as it is read first.
    try {
        decodeDefinition(ByteVector(10, 0), {".bad"}, definitions, scratch);
        ADD_FAILURE();
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "");  // the missing number's text
    }
    EXPECT_THROW(definitions.decoding.find(".bad"), ConversionError);
    // The other definitions of the files are not touched by it.
    EXPECT_FALSE(testing::decodeAs("definition", ByteVector(10, 0), ".prb", definitions).isNull());
}

TEST_F(DefinitionDecoder, TheFolderIsReadAgainOnlyWhenAFileChanged) {
    DefinitionsFolder definitions(folder_);
    const auto empty = definitions.current();
    EXPECT_FALSE(empty->definitionFor(".prb"));
    EXPECT_EQ(definitions.current(), empty);  // nothing changed: the same value

    write("tarvexshell.ini", {kProbe});
    const auto written = definitions.current();
    EXPECT_NE(written, empty);
    EXPECT_TRUE(written->definitionFor(".prb"));
    EXPECT_EQ(definitions.current(), written);

    std::filesystem::remove(folder_ / "tarvexshell.ini");
    EXPECT_FALSE(definitions.current()->definitionFor(".prb"));
    // Another folder is read at once.
    definitions.setFolder(folder_ / "none");
    EXPECT_FALSE(definitions.current()->definitionFor(".prb"));
}

// Offsets take any 32-bit value; the smallest must not overflow what is subtracted from it.
TEST_F(DefinitionDecoder, ExtremeOffsetsReadAsZero) {
    for (const char* value : {"-2147483648", "$80000000", "2147483647", "$7FFFFFFF"}) {
        SCOPED_TRACE(value);
        write("tarvexshell.ini", {std::string("FileExt=.x\nBitmap1Yes=1\nBitmap1=") + value + "\nBitmap2Yes=1\nBitmap2=" +
                                  value + "\nVRam1Yes=1\nVRAm1=" + value + "\nCRamYes=1\nCRAm=" + value +
                                  "\nBRam1Yes=1\nBRAm1=" + value + "\nPixels160=1\n"});
        auto d = load(".x", ByteVector(10003, 0xFF));
        ASSERT_EQ(d->width(), 320);
        EXPECT_EQ(d->pixel(0, 0), kDrawnBlack);
        EXPECT_EQ(d->pixel(319, 199), kDrawnBlack);
    }
}

TEST_F(DefinitionDecoder, TwoBitmapsBlendThroughMixTable) {
    // Fixed colours: background 1, upper 12, lower 15, colour RAM 0.
    write("tarvexshell.ini", {"FileExt=.ilc\nBitmap1Yes=1\nBitmap1=2\nBitmap2Yes=1\nBitmap2=10\nBMOnly=1\n"
                              "Pixels160=1\n"});
    ByteVector f(16, 0);
    f[0] = 0xD0;  // pairs 11 01 00 00
    f[8] = 0x00;
    auto d = load(".ilc", f);
    EXPECT_EQ(d->pixel(0, 0), mixCodes(0, 1));
    EXPECT_EQ(d->pixel(1, 0), mixCodes(0, 1));
    EXPECT_EQ(d->pixel(2, 0), mixCodes(12, 1));
    EXPECT_EQ(d->pixel(4, 0), 0xFFFFFFu);  // white twice
    f[8] = 0xC0;
    EXPECT_EQ(load(".ilc", f)->pixel(0, 0), kDrawnBlack);  // black twice

    // A screen RAM per line of the cell (1024 apart, from VRAm - 1) and a background per line.
    write("tarvexshell.ini", {"FileExt=.ifl\nBitmap1Yes=1\nBitmap1=2\nBitmap2Yes=1\nBitmap2=10\nVRam1Yes=1\n"
                              "VRAm1=101\nVRam2Yes=1\nVRAm2=101\nBRam1Yes=1\nBRAm1=3000\nPixels160=1\n"});
    ByteVector g(3100, 0);
    for (std::size_t i : {0u, 1u, 8u, 9u}) g[i] = 0x40;  // pair 01 on lines 0 and 1 of both bitmaps
    g[100] = 0x20;
    g[100 + 1024] = 0x50;
    g[3000] = 7;
    g[3001] = 4;
    auto ifl = load(".ifl", g);
    EXPECT_EQ(ifl->pixel(0, 0), kC64Palette[2]);
    EXPECT_EQ(ifl->pixel(0, 1), kC64Palette[5]);
    EXPECT_EQ(ifl->pixel(4, 0), kC64Palette[7]);
    EXPECT_EQ(ifl->pixel(4, 1), kC64Palette[4]);
}

}  // namespace
}  // namespace quillmar::pictures
