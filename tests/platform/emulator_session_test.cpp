/*
 * Checks the parts of an emulator session that need no running emulator: the search for its
 * program on PATH, the place of its log and the wording of a key press report. The first two
 * depend on environment variables and files, so the fixture makes a fresh temporary folder for its
 * tests and ScopedEnv swaps a variable for one block.
 */
#include "platform/emulator/emulator_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace quillmar::emulator {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // The old value is copied before setenv, which may invalidate the pointer getenv returned.
        // A variable that was unset leaves old_ empty and is unset again at the end, not set to an
        // empty string.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Kept as a pointer, not copied, so the name must outlive the object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

class EmulatorSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/quillmar-session-XXXXXX";
        dir_ = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path program(const fs::path& folder, const char* name, fs::perms perms = fs::perms::owner_all) {
        fs::create_directories(folder);
        std::ofstream(folder / name) << "#!/bin/sh\n";
        fs::permissions(folder / name, perms);
        return folder / name;
    }
    fs::path dir_;
};

TEST_F(EmulatorSessionTest, FindsX64scThenX64OnThePath) {
    const fs::path a = dir_ / "a", b = dir_ / "b", c = dir_ / "c";
    program(a, "x64sc", fs::perms::owner_read);  // not executable: passed over
    program(a, "x64");
    fs::create_directories(b / "x64sc");         // a folder: passed over
    program(c, "x64sc");
    {
        ScopedEnv path("PATH", a.string() + ":" + b.string() + ":" + c.string());
        // The x64sc in a cannot be run and the one in b is a folder, so the search has to pass
        // over a usable a/x64 and go on to c.
        EXPECT_EQ(findEmulatorOnPath(), (c / "x64sc").string()) << "x64sc anywhere before x64";
    }
    {
        ScopedEnv path("PATH", a.string() + ":" + b.string());
        EXPECT_EQ(findEmulatorOnPath(), (a / "x64").string());
    }
    ScopedEnv path("PATH", b.string());
    EXPECT_EQ(findEmulatorOnPath(), "");
}

TEST_F(EmulatorSessionTest, TheLogLivesInTheStateFolder) {
    {
        ScopedEnv state("XDG_STATE_HOME", (dir_ / "state").string());
        EXPECT_EQ(emulatorLogPath(), dir_ / "state" / "quillmar" / "emulator.log");
        EXPECT_FALSE(fs::exists(dir_ / "state")) << "only starting the emulator makes it";
    }
    // XDG_STATE_HOME counts only as an absolute path; with a relative one the log goes to
    // .local/state under HOME.
    ScopedEnv state("XDG_STATE_HOME", "relative/is/ignored");
    ScopedEnv home("HOME", (dir_ / "home").string());
    EXPECT_EQ(emulatorLogPath(), dir_ / "home" / ".local" / "state" / "quillmar" / "emulator.log");
}

TEST(KeyPressResult, SaysWhatWasDoneOrWhyNot) {
    using Outcome = keys::SendReport::Outcome;
    struct Case {
        keys::SendReport report;
        bool pressed;
        std::string note;
    };
    const Case cases[] = {
        {{Outcome::Sent, {}}, true, ""},
        {{Outcome::Sent, {"VICE Error", "Exit VICE"}}, true, "closed dialog \"VICE Error\", closed dialog \"Exit VICE\""},
        {{Outcome::NoWindow, {}}, false, "no emulator window found"},
        {{Outcome::NoFocus, {"VICE Error"}}, false, "the emulator window did not take the focus; closed dialog \"VICE Error\""},
    };
    for (const auto& c : cases) {
        const auto result = keyPressResult(c.report);
        EXPECT_EQ(result.pressed, c.pressed) << c.note;
        EXPECT_EQ(result.note, c.note);
    }
}

}  // namespace
}  // namespace quillmar::emulator
