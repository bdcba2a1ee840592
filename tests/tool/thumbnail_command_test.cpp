// quillmar-tool thumbnail as a file manager runs it: through the installed thumbnailer
// entry's Exec line, on disks, picture disks, picture files and hostile files.
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "cbm/gcr_builder.h"
#include "tool/tool_runner.h"

namespace quillmar::tool {
namespace {

using namespace tool::testing;

// Goes two levels up from the test data folder: a data folder of /src/tests/data would give /src,
// under which resources is looked up.
const fs::path kSourceDir = fs::path(QUILLMAR_TEST_DATA_DIR).parent_path().parent_path();
const fs::path kDemos = fs::path(QUILLMAR_BUILD_DATA_DIR) / "Demos";

std::string text(const fs::path& p) {
    const auto bytes = readFile(p);
    return {bytes.begin(), bytes.end()};
}

// The width and height of a PNG file from its IHDR chunk; -1 for no PNG.
std::pair<int, int> pngSize(const fs::path& p) {
    // Besides the length, one letter of the signature and one of the chunk type are tested, enough
    // to tell a PNG from other output here. The lambda then puts four bytes together, most
    // significant first, at 16 for the width and 20 for the height.
    const auto b = readFile(p);
    if (b.size() < 24 || b[1] != 'P' || b[12] != 'I') return {-1, -1};
    const auto at = [&](std::size_t i) { return b[i] << 24 | b[i + 1] << 16 | b[i + 2] << 8 | b[i + 3]; };
    return {at(16), at(20)};
}

// "Key=value" lines of a desktop-entry file.
std::map<std::string, std::string> entryKeys(const fs::path& file) {
    std::map<std::string, std::string> keys;
    std::istringstream in(text(file));
    for (std::string line; std::getline(in, line);) {
        // The line is cut at its first equals sign, so a value may contain more of them. Lines
        // without one, such as the group header, are dropped, and a repeated key keeps its last
        // value.
        if (const auto eq = line.find('='); eq != std::string::npos) keys[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return keys;
}

// A set makes the comparison ignore order and repeats; empty items, as between two separators in a
// row, are left out.
std::set<std::string> split(const std::string& list, char separator) {
    std::set<std::string> items;
    std::istringstream in(list);
    for (std::string item; std::getline(in, item, separator);) {
        if (!item.empty()) items.insert(item);
    }
    return items;
}

// The Exec line with %s, %i and %o put in as a file manager puts them, word by word, run with
// the build's programs first on PATH; its exit status.
int runExec(const std::string& exec, int size, const fs::path& input, const fs::path& output, const fs::path& dir) {
    // The build folder is quoted, while $PATH is left for the shell to expand. The timeout turns a
    // hanging program into a nonzero status.
    std::string command = "PATH=" + shellQuote(QUILLMAR_BUILD_BIN_DIR) + ":\"$PATH\" timeout 20";
    std::istringstream words(exec);
    for (std::string word; words >> word;) {
        // Words are split before the values go in, and each value is quoted afterwards, so a path
        // with a space, such as that of "Quillmar Art.CVT", stays one argument.
        const std::string value = word == "%s" ? std::to_string(size)
                                  : word == "%i" ? input.string()
                                  : word == "%o" ? output.string()
                                                 : word;
        command += " " + shellQuote(value);
    }
    command += " 2>" + shellQuote((dir / "stderr").string());
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself. If the shell did not exit
    // normally the result is -1, which no caller takes for success.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// The test's inputs: disks, a picture disk, picture files taken from the sample disks.
struct Inputs {
    fs::path disk, gcr, art, pictureDisk, koala, convert;
};

Inputs inputsIn(const fs::path& dir) {
    Inputs in;
    in.disk = sampleImage(dir);
    in.gcr = dir / "tool.g64";
    writeFile(in.gcr, cbm::testing::makeGcrImage(readFile(in.disk)));
    in.art = kDemos / "art.d64";
    in.pictureDisk = kDemos / "pictures.d64";
    in.koala = dir / "rings.koa";
    in.convert = dir / "Quillmar Art.CVT";
    // gtest's ASSERT macros cannot be used in a function that returns a value, so a failed
    // extraction is recorded here and the test runs on to fail at the missing file.
    EXPECT_EQ(tool({"extract", in.pictureDisk.string(), "RINGS.KOA", "-o", in.koala.string()}, dir).status, 0);
    EXPECT_EQ(tool({"extract", (kDemos / "geos.d64").string(), "QUILLMAR ART", "-o", in.convert.string()}, dir).status,
              0);
    return in;
}

TEST(Thumbnailer, TheEntryServesOurFileTypesAndItsExecLineDrawsWithinTheSize) {
    const fs::path dir = freshDir("thumbnailer-entry");
    const auto keys = entryKeys(kSourceDir / "resources" / "thumbnailers" / "quillmar.thumbnailer");
    EXPECT_EQ(keys.at("TryExec"), "quillmar-tool");

    // Every type of our shared-mime-info file but the playlist, and no other.
    std::set<std::string> ours;
    const std::string mime = text(kSourceDir / "resources" / "mime" / "quillmar.xml");
    const std::regex type("<mime-type type=\"([^\"]+)\"");
    for (auto m = std::sregex_iterator(mime.begin(), mime.end(), type); m != std::sregex_iterator(); ++m)
        ours.insert((*m)[1]);
    // The playlist is the one type taken out before the comparison, so any other type added to the
    // XML must also go into the thumbnailer entry.
    ours.erase("application/x-quillmar-playlist");
    EXPECT_EQ(split(keys.at("MimeType"), ';'), ours);

    const Inputs in = inputsIn(dir);
    for (const fs::path& input : {in.disk, in.gcr, in.art, in.pictureDisk, in.koala, in.convert}) {
        for (const int size : {16, 128, 256, 1024}) {
            SCOPED_TRACE(input.filename().string() + " at " + std::to_string(size));
            const fs::path out = dir / ("thumb-" + std::to_string(size) + ".png");
            ASSERT_EQ(runExec(keys.at("Exec"), size, input, out, dir), 0) << text(dir / "stderr");
            const auto [width, height] = pngSize(out);
            EXPECT_LE(width, size);
            EXPECT_LE(height, size);
            // The longer side must exceed half the size asked for, so for 256 it has to lie
            // between 129 and 256. A tiny picture would otherwise pass the two upper bounds.
            EXPECT_GT(std::max(width, height), size / 2) << width << " x " << height;
        }
    }
}

TEST(Thumbnailer, APictureDiskShowsItsFirstPictureAsThePictureFileAndDecodeShowIt) {
    const fs::path dir = freshDir("thumbnail-picture-disk");
    const Inputs in = inputsIn(dir);
    const fs::path fromDisk = dir / "disk.png", fromFile = dir / "file.png", decoded = dir / "decoded.png";
    ASSERT_EQ(tool({"thumbnail", "--size", "320", in.pictureDisk.string(), fromDisk.string()}, dir).status, 0);
    ASSERT_EQ(tool({"thumbnail", "--size", "320", in.koala.string(), fromFile.string()}, dir).status, 0);
    ASSERT_EQ(tool({"decode", in.koala.string(), "-o", decoded.string()}, dir).status, 0);
    // The picture is 320 x 200, so a size of 320 needs no scaling and the thumbnails can be
    // compared byte for byte with what decode writes.
    EXPECT_EQ(pngSize(fromDisk), (std::pair{320, 200}));
    EXPECT_EQ(readFile(fromDisk), readFile(decoded));
    EXPECT_EQ(readFile(fromFile), readFile(decoded));

    // A disk of programs: its directory, twice as large at twice the size.
    const fs::path small = dir / "small.png", large = dir / "large.png";
    ASSERT_EQ(tool({"thumbnail", "--size", "256", in.disk.string(), small.string()}, dir).status, 0);
    ASSERT_EQ(tool({"thumbnail", "--size", "512", in.disk.string(), large.string()}, dir).status, 0);
    EXPECT_EQ(pngSize(large), (std::pair{2 * pngSize(small).first, 2 * pngSize(small).second}));
}

TEST(Thumbnailer, AFileThatGivesNoPictureWritesNothingAndSaysWhy) {
    const fs::path dir = freshDir("thumbnail-hostile");
    // The header is a valid start of a G64: signature, version 0, 84 track entries and a track
    // size of 0x1EF8, low byte first. Refusal therefore has to come from the offsets, which the
    // filler turns into 0xEEEEEEEE.
    std::vector<std::uint8_t> gcr = {'G', 'C', 'R', '-', '1', '5', '4', '1', 0, 84, 0xF8, 0x1E};
    gcr.resize(3000, 0xEE);  // track offsets far past the file's end
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // An empty message leaves just the command and path to be matched, since starts_with
        // compares only the beginning.
        std::string message;  // after "PATH: "
    } cases[] = {
        {"noise.koa", pattern(700, 3), "700 bytes, matches no D64/D71/D81 size; no picture decoder takes it either"},
        {"empty.art", {}, "0 bytes, matches no D64/D71/D81 size; no picture decoder takes it either"},
        {"odd.d64", pattern(1000), "1000 bytes, matches no D64/D71/D81 size"},
        {"broken.g64", gcr, ""},
    };
    const fs::path out = dir / "out.png";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir / c.name, c.bytes);
        const Result r = tool({"thumbnail", (dir / c.name).string(), out.string()}, dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(r.err.starts_with("quillmar-tool: thumbnail: " + (dir / c.name).string() + ": " + c.message))
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // The name is searched for out.png at any position, so a temporary with something added
        // before or after it is found too.
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find("out.png"), std::string::npos) << "no output, whole or part";
    }
    // Wrong usage gives status 2, unlike the status 1 of a bad input file. Sizes 0 and 1025 lie
    // just outside the range; 1024 is accepted in the test of the entry.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"thumbnail"}, {"thumbnail", "x.d64"}, {"thumbnail", "a", "b", "c"},
          {"thumbnail", "--size", "0", "a", "b"}, {"thumbnail", "--size", "1025", "a", "b"}, {"thumbnail", "-x", "a", "b"}}) {
        EXPECT_EQ(tool(args, dir).status, 2) << args.size();
    }
}

}  // namespace
}  // namespace quillmar::tool
