// quillmar-tool decode, run as a user would: exit statuses and the PNG it writes.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "pictures/picture_test_support.h"

namespace quillmar::pictures {
namespace {

namespace fs = std::filesystem;

// Runs the built command-line tool through the shell and judges it by exit status, error text and
// the PNG it leaves behind. Tests put their input into a temporary folder with write, start the
// tool with run, then read its messages with errors. Each run overwrites the same stderr file, so
// errors must be read before the next run.
class DecodeTool : public ::testing::Test {
protected:
    void SetUp() override {
        tool_ = fs::path(QUILLMAR_BUILD_BIN_DIR) / "quillmar-tool";
        // The skip comes before dir_ is set; TearDown still runs then, and its check for an empty
        // path leaves nothing to remove.
        if (!fs::exists(tool_)) GTEST_SKIP() << "quillmar-tool is not built in this configuration";
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("quillmar-decode-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }

    fs::path write(const std::string& name, const testing::ByteVector& bytes) {
        const fs::path p = dir_ / name;
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the tool starts.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                   static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    // The environment text goes in front of the command, so its assignments hold for that one
    // call. Arguments reach the shell as they are, so callers quote their own paths. Anything but
    // a normal exit gives -1, which no test expects.
    int run(const std::string& args, const std::string& environment = "") {
        const std::string command = environment + " '" + tool_.string() + "' decode " + args + " 2>'" +
                                    (dir_ / "stderr").string() + "'";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string errors() {
        std::ifstream in(dir_ / "stderr");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path tool_;
    fs::path dir_;
};

TEST_F(DecodeTool, WritesThePictureAsPng) {
    testing::ByteVector file(17409, 0);
    file[1] = 0x3C;
    const fs::path in = write("pic.fli", file);
    const fs::path out = dir_ / "pic.png";
    ASSERT_EQ(run("--decoder TFliPicL --ext .fli '" + in.string() + "' -o '" + out.string() + "'"), 0) << errors();
    std::ifstream png(out, std::ios::binary);
    char header[24] = {};
    png.read(header, sizeof header);
    EXPECT_EQ(std::string(header + 1, 3), "PNG");
    // Width and height in the IHDR chunk, big-endian.
    EXPECT_EQ(static_cast<unsigned char>(header[18]) << 8 | static_cast<unsigned char>(header[19]), 320);
    // Each size takes four bytes, width from 16 and height from 20, and only the lower two are
    // compared: 01 40 is 320, 00 C8 is 200.
    EXPECT_EQ(static_cast<unsigned char>(header[22]) << 8 | static_cast<unsigned char>(header[23]), 200);
}

TEST_F(DecodeTool, FamilyNamesAndTheOldClassNamesPickTheSameDecoder) {
    testing::ByteVector file(17409, 0x5A);
    file[0] = 0x00;
    file[1] = 0x3C;
    const fs::path in = write("pic.fli", file);
    // Each decoder name gets its own output file, so a stale picture from the other name cannot
    // pass for this one's.
    const auto png = [&](const std::string& decoder) {
        const fs::path out = dir_ / (decoder + ".png");
        EXPECT_EQ(run("--decoder " + decoder + " --ext .fli '" + in.string() + "' -o '" + out.string() + "'"), 0) << errors();
        std::ifstream bytes(out, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(bytes), std::istreambuf_iterator<char>());
    };
    const std::string byFamily = png("fli");
    // Two unreadable outputs would both be empty strings and compare equal.
    EXPECT_FALSE(byFamily.empty());
    EXPECT_EQ(png("TFliPicL"), byFamily);
    EXPECT_EQ(run("--decoder bfli --ext .x '" + in.string() + "' -o '" + (dir_ / "b.png").string() + "'"), 2);
    EXPECT_NE(errors().find("bfli takes no --ext"), std::string::npos) << errors();
}

TEST_F(DecodeTool, ExitStatuses) {
    const fs::path in = write("x.bin", testing::ByteVector(100, 0));
    const std::string out = "-o '" + (dir_ / "x.png").string() + "'";
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    // Mistakes in the command line end with 2, files that cannot be read or written with 1. The
    // last case has to get past reading and decoding to fail at the missing output folder.
    const std::vector<Case> cases{
        {"--decoder TNoPicL '" + in.string() + "' " + out, 2, "unknown decoder 'TNoPicL'"},
        {"--decoder TFliPicL '" + in.string() + "'", 2, "-o OUT.png is required"},
        {"--decoder TFliPicL --ext", 2, "--ext needs a value"},
        {"--decoder TFliPicL '" + (dir_ / "missing").string() + "' " + out, 1, "cannot read"},
        {"--decoder TFliPicL '" + in.string() + "' -o '" + (dir_ / "no/such/dir.png").string() + "'", 1,
         "dir.png: cannot be written: No such file or directory"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.args), c.status) << c.args;
        EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
    }
}

// The message comes from the window's catalogue: English, German under a German locale
// (LC_ALL before LC_MESSAGES before LANG).
TEST_F(DecodeTool, AMalformedDefinitionIsReportedNotFatalInTheUsersLanguage) {
    std::ofstream(dir_ / "tarvex.ini") << "[Formats]\nNum=1\n[Format1]\nFileExt=.k\nFileLengthYes=1\nFileLength=12x\n";
    const fs::path in = write("any.bin", testing::ByteVector(12, 0));
    // Each row sets all three variables, so the locale of whoever runs the tests cannot leak in;
    // an empty one counts as unset. In the third row LC_MESSAGES=de_AT beats LANG=C, in the fourth
    // LC_ALL=C beats both German settings.
    const struct {
        const char* locale;
        const char* message;
    } cases[] = {
        {"LC_ALL= LC_MESSAGES= LANG=C", "TIniPicL cannot use format .k: '12x' is not a valid integer value\n"},
        {"LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8", "TIniPicL cannot use format .k: '12x' ist kein g\xC3\xBCltiger Integerwert\n"},
        {"LC_ALL= LC_MESSAGES=de_AT LANG=C", "'12x' ist kein g\xC3\xBCltiger Integerwert\n"},
        {"LC_ALL=C LC_MESSAGES=de_DE LANG=de_DE", "'12x' is not a valid integer value\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run("--decoder TIniPicL --ext .k '" + in.string() + "' -o '" + (dir_ / "o.png").string() + "'",
                      std::string(c.locale) + " QUILLMAR_DATA_DIR='" + dir_.string() + "'"),
                  1);
        // Only the end is compared, as the last two rows leave out the part before the quoted
        // number.
        EXPECT_TRUE(errors().ends_with(c.message)) << c.locale << ": " << errors();
    }
}

}  // namespace
}  // namespace quillmar::pictures
