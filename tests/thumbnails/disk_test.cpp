// A disk of mixed files written by an independent disk writer (cc1541), read back and
// turned into thumbnails the way the directory view does it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cctype>
#include <optional>
#include <stdexcept>

#include "core/cbm/directory_listing.h"
#include "core/common/content_hash.h"
#include "core/cbm/disk_image.h"
#include "core/thumbnails/disk_thumbnails.h"
#include "thumbnails/thumbnail_test_support.h"

namespace quillmar::thumbnails {
namespace {

using namespace testing_support;
namespace fs = std::filesystem;

// The shell's command -v returns 0 when the program is on the path. The disk tests are skipped,
// not failed, without it.
bool haveCc1541() { return std::system("command -v cc1541 >/dev/null 2>&1") == 0; }

// Returns the first layout with this extension. Several can share one, so the order of kLayouts
// decides which; layoutAt picks a particular one. The reference points into the table and stays
// valid.
const Layout& layout(std::string_view ext) {
    for (const Layout& l : kLayouts)
        if (l.ext == ext) return l;
    throw std::logic_error("no layout");
}

// Writes the files onto a new disk image in dir with cc1541 (with its `options`); an empty
// path when it failed. cc1541 turns lower-case names into the C64's capitals.
template <class Files>
fs::path writeDisk(const fs::path& dir, const std::string& options, const Files& files) {
    // Files may be a list of any type with c64Name and bytes, which is how both File and Entry are
    // written here. Names and paths are put in single quotes for the shell, so they must not
    // contain one themselves.
    std::string command = "cc1541 " + options;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The host copies stay in dir after the disk is written. The tool test uses f0.prg and
        // f3.prg again, so the numbers have to follow the order of files.
        const fs::path host = dir / ("f" + std::to_string(i) + ".prg");
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on the host before cc1541 reads it.
        std::ofstream(host, std::ios::binary)
            .write(reinterpret_cast<const char*>(files[i].bytes.data()), static_cast<std::streamsize>(files[i].bytes.size()));
        command += " -N -f '" + files[i].c64Name + "' -w '" + host.string() + "'";
    }
    const fs::path d64 = dir / "disk.d64";
    command += " '" + d64.string() + "' >/dev/null";
    return std::system(command.c_str()) == 0 ? d64 : fs::path{};
}

struct File {
    std::string c64Name;
    Bytes bytes;
};

// A disk written once for a suite, in a temporary folder, and the tool run on it.
class DiskOfFiles : public testing::Test {
protected:
    // dir_ and d64_ belong to this base class and are shared by the suites built on it. Clearing
    // them keeps the next suite from taking a removed disk for its own. The error code keeps a
    // failed removal from throwing.
    static void TearDownTestSuite() {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
        dir_.clear();
        d64_.clear();
    }
    // Runs before each test, after the suite's own setup has tried to write the disk. The skip has
    // to come first: without cc1541 the path is empty too, and the assertion would report a
    // failure.
    void SetUp() override {
        if (!haveCc1541()) GTEST_SKIP() << "cc1541 is not installed";
        ASSERT_FALSE(d64_.empty()) << "cc1541 could not write the disk";
    }

    // Runs quillmar-tool; its standard output, or nothing when it failed.
    static std::optional<std::string> tool(const std::string& arguments) {
        // Each call overwrites the same file, and its text is read before the function returns.
        const fs::path out = dir_ / "tool-output.txt";
        // The arguments go to the shell as they are, so callers quote their paths. They can also
        // add a redirection, as the calls that expect a failure do to silence the error text.
        const std::string command = std::string("'") + QUILLMAR_BUILD_BIN_DIR + "/quillmar-tool' " + arguments +
                                    " > '" + out.string() + "'";
        if (std::system(command.c_str()) != 0) return std::nullopt;
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    static inline fs::path dir_;
    static inline fs::path d64_;
};

// A disk with pictures that are told by name and contents, a plain program, a bitmap, and two
// files whose names promise more than their bytes hold.
class MixedDisk : public DiskOfFiles {
protected:
    static void SetUpTestSuite() {
        // Directory rows follow this order, so tiles[i] and the tool's row i + 1 both belong to
        // files_[i].
        files_ = {
            {"logo.koa", fileOf(layout(".koa"), quadrantBody(layout(".koa")))},
            {"city.art", fileOf(layout(".art"), quadrantBody(layout(".art")))},
            {"jjlogo", fileOf(layout(".jj"), quadrantBody(layout(".jj")))},
            {"game", {0x01, 0x08, 0x0B, 0x08, 0x0A, 0x00, 0x9E, 0x32, 0x30, 0x36, 0x31, 0, 0, 0}},
            {"photo.bmp", bitmapFile(6, 4, 0x336699)},
            {"junk.bmp", Bytes(300, 0x42)},
            {"logo.koa", Bytes(9009, 0)},  // same name, not a Koala file: must not borrow the first one's bytes
        };
        if (!haveCc1541()) return;
        dir_ = uniqueTempFolder("quillmar-thumbs-disk");
        fs::create_directories(dir_);
        d64_ = writeDisk(dir_, "-m -n mixed", files_);  // -m: the same name twice is wanted
    }
    static inline std::vector<File> files_;
};

TEST_F(MixedDisk, EveryRowGetsItsThumbnail) {
    cbm::DiskImage image;
    ASSERT_TRUE(image.loadFile(d64_.string()));
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    ASSERT_EQ(listing.entries.size(), files_.size());
    EXPECT_EQ(listing.entries[0].name, "LOGO.KOA");

    std::vector<Picture> tiles;
    const PassOutcome done = buildDiskThumbnails(
        image, listing, 32, 32,
        [&](std::size_t i, const Picture& t) {
            EXPECT_EQ(i, tiles.size());
            tiles.push_back(t);
            return true;
        },
        shippedDefinitions());
    ASSERT_EQ(done.tiles, files_.size());

    expectQuadrants(layout(".koa"), tiles[0], 0, 6);
    expectQuadrants(layout(".art"), tiles[1], 0, 6);
    expectQuadrants(layout(".jj"), tiles[2], 0, 6);
    const auto showsIcon = [](const Picture& t) {
        return t.pixel(4 + 12, 5 + 10) == defaultIcon().pixel(12, 10) && t.pixel(4 + 1, 5 + 1) == defaultIcon().pixel(1, 1);
    };
    EXPECT_TRUE(showsIcon(tiles[3]));
    EXPECT_EQ(tiles[4].pixel(13, 14), 0x336699u);  // 6 x 4 at (13, 14)
    EXPECT_TRUE(showsIcon(tiles[5]));
    EXPECT_TRUE(showsIcon(tiles[6]));
}

TEST_F(MixedDisk, ToolIdentifiesAndDrawsTheRows) {
    if (!fs::exists(fs::path(QUILLMAR_BUILD_BIN_DIR) / "quillmar-tool")) GTEST_SKIP() << "quillmar-tool is not built";
    const auto identify = tool("identify '" + d64_.string() + "'");
    ASSERT_TRUE(identify);
    // Rows are numbered from 1, and the length counts the two load address bytes: 10001 + 2 =
    // 10003.
    EXPECT_NE(identify->find("1\tLOGO.KOA\t10003\t$6000\t.koa\t0\tTIniPicL .koa\n"), std::string::npos) << *identify;
    EXPECT_NE(identify->find("4\tGAME\t14\t$0801\t-\t-\tdefault icon\n"), std::string::npos) << *identify;
    EXPECT_NE(identify->find("5\tPHOTO.BMP\t"), std::string::npos) << *identify;

    const fs::path each = dir_ / "each";
    ASSERT_TRUE(tool("thumbs --size 40x30 '" + d64_.string() + "' -o '" + (dir_ / "sheet.png").string() +
                     "' --each '" + each.string() + "'"));
    EXPECT_TRUE(fs::exists(dir_ / "sheet.png"));
    // The row number in front keeps the two files named LOGO.KOA from overwriting each other.
    EXPECT_TRUE(fs::exists(each / "1-LOGO.KOA.prg.png"));
    EXPECT_TRUE(fs::exists(each / "7-LOGO.KOA.prg.png"));
    // A width of 0 must be refused; tool gives nothing when the exit status isn't 0.
    EXPECT_FALSE(tool("thumbs --size 0x30 '" + d64_.string() + "' -o x.png 2>/dev/null"));

    // A host file is routed by its upper-cased name.
    const fs::path koala = dir_ / "logo.koa";
    // f0.prg holds the Koala picture, but its name says nothing of it. The copy gets a name that
    // ends in .koa, which decode can go by.
    fs::copy_file(dir_ / "f0.prg", koala, fs::copy_options::overwrite_existing);
    EXPECT_TRUE(tool("decode '" + koala.string() + "' -o '" + (dir_ / "logo.png").string() + "'"));
    EXPECT_TRUE(fs::exists(dir_ / "logo.png"));
    // f3.prg is GAME. A thumbnail falls back to the icon for it, but decode has no picture to
    // write and must fail.
    EXPECT_FALSE(tool("decode '" + (dir_ / "f3.prg").string() + "' -o '" + (dir_ / "game.png").string() + "' 2>/dev/null"));
}

}  // namespace
}  // namespace quillmar::thumbnails

namespace quillmar::thumbnails {
namespace {

// Finds one of several layouts that share an extension. fileSize is the length on disk, so the two
// load address bytes are added to bodySize: the 10003-byte .koa at $4000 has a body of 10001.
const Layout& layoutAt(std::string_view ext, std::uint16_t load, std::size_t fileSize) {
    for (const Layout& l : kLayouts)
        if (l.ext == ext && l.load == load && l.bodySize + 2 == fileSize) return l;
    throw std::logic_error("no layout");
}

// Funpaint II with its header; packed files hold one run of count bytes of value 0.
Bytes funpaintFile(bool packed) {
    // The load address $3FF0 comes first, low byte first. With the 14 characters of the signature
    // that makes 16 bytes, so the packed flag is at offset 16, the escape byte at 17 and the data
    // starts at 18.
    Bytes f{0xF0, 0x3F};
    for (char c : std::string_view("FUNPAINT (MT) ")) f.push_back(static_cast<std::uint8_t>(c));
    f.push_back(packed ? 1 : 0);
    f.push_back(0xEE);  // the escape byte
    if (packed)
        f.insert(f.end(), {0xEE, 0xFF, 0x00, 0x00, 0x00});
    else
        f.resize(33694, 0);
    // A packed file is 18 + 5 = 23 bytes long, and an unpacked one is filled with zeros to 33694,
    // header included.
    return f;
}

// Files of the kinds real disks hold at other load addresses and lengths than the formats'
// own, each named so that no name test can tell it.
class RealFilesDisk : public DiskOfFiles {
protected:
    struct Entry {
        std::string c64Name;
        // Points into kLayouts, which outlives the entries, so nothing has to be freed.
        const Layout* layout;  // none: not a definition-driven file
        Bytes bytes;
        // The Funpaint entries have a dash for DETECTED: no extension is detected for them, yet a
        // decoder still has to be found.
        std::string identified;  // identify's DETECTED, ROWS and DECODER columns
    };
    static void SetUpTestSuite() {
        // Builds an entry whose picture and expected columns both come from the one layout, so
        // they can't disagree.
        const auto picture = [](std::string name, const Layout& l) {
            return Entry{std::move(name), &l, fileOf(l, quadrantBody(l)),
                         std::string(l.ext) + "\t0\tTIniPicL " + l.ext};
        };
        // Names and layouts are crossed on purpose. GGCUT starts with GG, which means a packed
        // picture in a shorter file, but with 9503 bytes at $6000 it has to be read as a Koala
        // file cut short.
        entries_ = {
            picture("art short", layoutAt(".art", 0x2000, 9002)),
            picture("interpaint", layoutAt(".art", 0x4000, 9002)),
            picture("interpaint mc", layoutAt(".koa", 0x4000, 10003)),
            picture("koala low", layoutAt(".koa", 0x2000, 10003)),
            picture("doodle zero", layoutAt(".dd", 0x0000, 9218)),
            picture("doodle", layoutAt(".dd", 0x1C00, 9218)),
            picture("hires bitmap", layoutAt(".fgs", 0x2000, 8002)),
            picture("gigacad", layoutAt(".gcd", 0x2000, 8194)),
            picture("ggcut", layoutAt(".koa", 0x6000, 9503)),
            {"funpaint", nullptr, funpaintFile(false), "-\t19\tTIfliPicL .fun"},
            {"pic.fp", nullptr, funpaintFile(true), "-\t19\tTIfliPicL .fun"},
        };
        // The entries are filled in before this check, but a disk is written only where cc1541
        // exists; SetUp then skips the tests.
        if (!haveCc1541()) return;
        dir_ = uniqueTempFolder("quillmar-thumbs-real");
        fs::create_directories(dir_);
        d64_ = writeDisk(dir_, "-n real", entries_);
    }
    static inline std::vector<Entry> entries_;
};

TEST_F(RealFilesDisk, EveryFileShowsItsPicture) {
    cbm::DiskImage image;
    ASSERT_TRUE(image.loadFile(d64_.string()));
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    ASSERT_EQ(listing.entries.size(), entries_.size());
    std::vector<Picture> tiles;
    buildDiskThumbnails(
        image, listing, 32, 32,
        [&](std::size_t, const Picture& t) {
            tiles.push_back(t);
            return true;
        },
        testing_support::shippedDefinitions());
    // A missing tile would shift or overrun the indexing below, so the counts have to agree first.
    ASSERT_EQ(tiles.size(), entries_.size());
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        SCOPED_TRACE(entries_[i].c64Name);
        // Only files with a layout have known colours in their quadrants. For the two Funpaint
        // files it is enough that the place where the icon's pixel (12, 10) would be shows
        // something else.
        if (entries_[i].layout) expectQuadrants(*entries_[i].layout, tiles[i], 0, 6);
        else EXPECT_NE(tiles[i].pixel(4 + 12, 5 + 10), defaultIcon().pixel(12, 10)) << "a picture, not the icon";
    }
}

TEST_F(RealFilesDisk, ToolIdentifiesAndDrawsThem) {
    if (!fs::exists(fs::path(QUILLMAR_BUILD_BIN_DIR) / "quillmar-tool")) GTEST_SKIP() << "quillmar-tool is not built";
    const auto identified = tool("identify '" + d64_.string() + "'");
    ASSERT_TRUE(identified);
    const std::string& identify = *identified;
    for (const Entry& e : entries_) {
        std::string upper = e.c64Name;
        // cc1541 wrote the names in capitals, so the expected ones are raised too. toupper is
        // undefined for negative values, hence the cast to unsigned char.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The load address column stands between the name and length and the columns searched for
        // next, so the two parts are looked for separately.
        EXPECT_NE(identify.find("\t" + upper + "\t" + std::to_string(e.bytes.size()) + "\t"), std::string::npos) << upper;
        EXPECT_NE(identify.find("\t" + e.identified + "\n"), std::string::npos) << upper << "\n" << identify;
    }
    const fs::path sheet = dir_ / "sheet.png";
    EXPECT_TRUE(tool("thumbs '" + d64_.string() + "' -o '" + sheet.string() + "'"));
    EXPECT_TRUE(fs::exists(sheet));
}

// One number per tile, so a table can hold a whole disk.
std::uint64_t tileHash(const Picture& tile) { return contentHash(tile.memory()); }

// Returns one hash per tile, in the order the rows are drawn, for a sample disk from the build's
// data folder.
std::vector<std::uint64_t> sampleDiskHashes(const char* disk, int width, int height) {
    cbm::DiskImage image;
    // EXPECT is used because ASSERT returns without a value and can't stand in a function that has
    // a result.
    EXPECT_TRUE(image.loadFile((std::filesystem::path(QUILLMAR_BUILD_DATA_DIR) / "Demos" / disk).string())) << disk;
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    std::vector<std::uint64_t> hashes;
    buildDiskThumbnails(
        image, listing, width, height,
        [&](std::size_t, const Picture& tile) {
            hashes.push_back(tileHash(tile));
            return true;
        },
        testing_support::shippedDefinitions());
    return hashes;
}

// The sample disks' thumbnails, tile for tile as they were drawn when the table was made: a
// change of any decoder, rule or definition that touches them shows here.
TEST(SampleDisks, ThumbnailsStayAsTheyWere) {
    struct Case {
        const char* disk;
        int width, height;
        std::vector<std::uint64_t> hashes;
    };
    const std::vector<Case> cases{
        {"pictures.d64", 32, 32,
         {0x79E579172BD26549u, 0xCB800836BD9BDB9Du, 0x68836DA8C2B90BB1u, 0xEB2CA3F0E62D1FD6u,
          0xE6D4D1B5D8943EF1u}},
        {"pictures.d64", 48, 40,
         {0xCA6E43B0CE540D83u, 0x4000DE5E67FDEB46u, 0x98E03839BDB01E73u, 0xA1E3C71053E84E6Eu,
          0x1014D6432C594101u}},
        {"geos.d64", 32, 32,
         {0xEA291D70D1E75E46u, 0xF0115FCC5B1B3C8Cu}},
        {"geos.d64", 48, 40,
         {0xF9F873E96E5A6124u, 0x113F808CA4CB50D9u}},
        {"sampler.d64", 32, 32,
         {0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu,
          0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu}},
        {"sampler.d64", 48, 40,
         {0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u,
          0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u}},
        {"double.d71", 32, 32,
         {0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu,
          0x79E579172BD26549u, 0xCB800836BD9BDB9Du, 0x68836DA8C2B90BB1u, 0xEB2CA3F0E62D1FD6u,
          0xE6D4D1B5D8943EF1u}},
        {"double.d71", 48, 40,
         {0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u,
          0xCA6E43B0CE540D83u, 0x4000DE5E67FDEB46u, 0x98E03839BDB01E73u, 0xA1E3C71053E84E6Eu,
          0x1014D6432C594101u}},
        {"large.d81", 32, 32,
         {0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu, 0xF0115FCC5B1B3C8Cu,
          0x79E579172BD26549u, 0xCB800836BD9BDB9Du, 0x68836DA8C2B90BB1u, 0xEB2CA3F0E62D1FD6u,
          0xE6D4D1B5D8943EF1u, 0xEA291D70D1E75E46u, 0xF0115FCC5B1B3C8Cu}},
        {"large.d81", 48, 40,
         {0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u, 0x113F808CA4CB50D9u,
          0xCA6E43B0CE540D83u, 0x4000DE5E67FDEB46u, 0x98E03839BDB01E73u, 0xA1E3C71053E84E6Eu,
          0x1014D6432C594101u, 0xF9F873E96E5A6124u, 0x113F808CA4CB50D9u}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.disk) + " " + std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(sampleDiskHashes(c.disk, c.width, c.height), c.hashes);
    }
}

}  // namespace
}  // namespace quillmar::thumbnails
