#include "platform/emulator/emulator_session.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/wait_until.h"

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

// The emulator gets its path, options and autostart argument as they are, a quote in the
// path included; the path's blanks at both ends, as a settings field may hold them, are
// dropped. Its output, a flood of it, stops at the log's cap.
TEST_F(EmulatorSessionTest, StartsFromAPathHoldingAQuoteAndCapsItsLog) {
    ScopedEnv state("XDG_STATE_HOME", (dir_ / "state").string());
    ScopedEnv args("QUILLMAR_ARGS", (dir_ / "args").string());
    const fs::path folder = dir_ / "my \"vice\"";
    fs::create_directories(folder);
    const fs::path emulator = folder / "x64sc";
    std::ofstream(emulator) << "#!/bin/sh\n"
                               "for a in \"$0\" \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$QUILLMAR_ARGS.part\"\n"
                               "pwd >> \"$QUILLMAR_ARGS.part\"; mv \"$QUILLMAR_ARGS.part\" \"$QUILLMAR_ARGS\"\n"
                               "head -c 20000000 /dev/zero\n";
    fs::permissions(emulator, fs::perms::owner_all);
    fs::create_directories(dir_ / "a \"disk\"");
    const playlist::PlaylistEntry entry{(dir_ / "a \"disk\"" / "x.d64").string(), "SAY \"HI\"", "1", "NO", "1", "1"};
    {
        EmulatorProcessRunner runner;
        runner.setProgram(" " + emulator.string() + "\t", playlist::buildEmulatorCommand(entry, "/", {"-config", "a b"}));
        std::string whyNot;
        ASSERT_TRUE(runner.start(whyNot)) << whyNot;
        ASSERT_TRUE(runner.processId());
        ASSERT_TRUE(quillmar::testing::waitUntil([&] { return !runner.processId(); })) << "it ends by itself";
    }  // waits until its output is all read
    std::ifstream in(dir_ / "args");
    const std::string got{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(got, "[" + emulator.string() + "]\n[-config]\n[a b]\n[" + entry.d64 + ":say \"hi\"]\n" +
                       (dir_ / "a \"disk\"").string() + "\n");

    const fs::path log = dir_ / "state" / "quillmar" / "emulator.log";
    const std::string note = "\n[quillmar: the output was cut here, at 16777216 bytes]\n";
    EXPECT_EQ(fs::file_size(log), 16u * 1024 * 1024 + note.size());
    std::ifstream logIn(log);
    logIn.seekg(16 * 1024 * 1024);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(logIn), {}), note);
    EXPECT_EQ(fs::status(log.parent_path()).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(KeyPressResult, SaysWhatWasDoneOrWhyNot) {
    using Outcome = keys::SendReport::Outcome;
    struct Case {
        keys::SendReport report;
        bool pressed;
        std::string note, detail;
    };
    const Case cases[] = {
        {{Outcome::Sent, {}, ""}, true, "", ""},
        {{Outcome::Sent, {"VICE Error", "Exit VICE"}, ""}, true, "closed dialog \"VICE Error\", closed dialog \"Exit VICE\"", ""},
        {{Outcome::NoWindow, {}, ""}, false, "no emulator window found", ""},
        {{Outcome::NoFocus, {"VICE Error"}, ""}, false, "the emulator window did not take the focus; closed dialog \"VICE Error\"", ""},
        {{Outcome::NoSystem, {}, "cannot open display :9"}, false, "no window system", "cannot open display :9"},
    };
    for (const auto& c : cases) {
        const auto result = keyPressResult(c.report);
        EXPECT_EQ(result.pressed, c.pressed) << c.note;
        EXPECT_EQ(result.note, c.note);
        EXPECT_EQ(result.detail, c.detail);
    }
}

}  // namespace
}  // namespace quillmar::emulator
