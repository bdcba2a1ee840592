// quillmar-tool index | find | dupes as a user runs them: output formats, exit statuses,
// and a run killed in the middle.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "core/library/disk_scan.h"
#include "library/library_fixture.h"

// Builds small D64 images in a scratch folder, runs the built command-line tool on them as a child
// process, and compares its exit status and captured text with exact expectations. A run goes from
// an argument list through startTool, which spawns the child with its output redirected to two
// files, to finish, which waits and reads those files back. Both files have fixed names in the
// given folder, so a run has to be finished before the next one starts there. Searches need an
// earlier index run on the same database. The tests that change permissions or could hang put
// launcher commands in front of the tool.
extern char** environ;

namespace quillmar::library {
namespace {

using namespace testing;

// The status stays -1 unless the child ended by itself with an exit code, so a failed spawn or a
// death by signal can't be mistaken for a real status, which lies in 0 to 255.
struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Starts quillmar-tool (behind the launcher argv, if any) with stdout and stderr in files of dir.
pid_t startTool(const std::vector<std::string>& args, const fs::path& dir, std::vector<std::string> argv = {}) {
    argv.push_back(std::string(QUILLMAR_BUILD_BIN_DIR) + "/quillmar-tool");
    argv.insert(argv.end(), args.begin(), args.end());
    // The pointers refer into the strings of argv, so they are taken only once argv is complete: a
    // later push_back could move the strings and leave them dangling. The null at the end is the
    // terminator that exec expects.
    std::vector<char*> pointers;
    for (auto& a : argv) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // O_TRUNC clears what an earlier run in the same folder left, so a short output has no old
    // tail behind it.
    posix_spawn_file_actions_addopen(&files, 1, (dir / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&files, 2, (dir / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    // The p variant looks the program up in PATH, which launchers given by bare name, such as
    // timeout or setpriv, rely on. The child gets the test's own environment.
    const int rc = posix_spawnp(&pid, pointers[0], &files, nullptr, pointers.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return rc == 0 ? pid : -1;
}

// Reaps the child before reading its files, so the output is complete. The pid > 0 test matters
// because startTool returns -1 on failure, and waitpid(-1) would wait for any child at all.
ToolRun finish(pid_t pid, const fs::path& dir) {
    ToolRun r;
    int status = 0;
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
    const auto out = cbm::testing::readFile(dir / "stdout");
    const auto err = cbm::testing::readFile(dir / "stderr");
    r.out.assign(out.begin(), out.end());
    r.err.assign(err.begin(), err.end());
    return r;
}

ToolRun tool(const std::vector<std::string>& args, const fs::path& dir) { return finish(startTool(args, dir), dir); }

// The fixture provides two images that share one file content under two names, plus a sequential
// file (0x81) and a locked program (0xC2) to exercise the type filter and the lock mark. The
// database path is only chosen here; the file appears when a test runs index.
class CollectionTool : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder name, so tests of this fixture don't share a
        // database or output files.
        dir_ = freshDir("library-tool-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        writeImage(dir_ / "c" / "a.d64", "FIRST DISK",
                   {file("EDGE", 600, 1), file("NOTES", 100, 2, 0x81), file("LOCKED", 10, 3, 0xC2)});
        writeImage(dir_ / "c" / "b.d64", "SECOND", {file("EDGE COPY", 600, 1)});
        db_ = (dir_ / "library.sqlite").string();
        // fs::canonical needs an existing path, so this follows the writing of the images. The
        // expected output is built on root_ because the tool prints resolved paths even when index
        // was given the folder in another form.
        root_ = fs::canonical(dir_ / "c").string();
    }
    fs::path dir_;
    std::string db_, root_;
};

TEST_F(CollectionTool, IndexFindAndDupesPrintTheirResults) {
    ToolRun index = tool({"index", "--db", db_, (dir_ / "c").string()}, dir_);
    EXPECT_EQ(index.status, 0) << index.err;
    EXPECT_EQ(index.out, "2 images: 2 added, 0 replaced, 0 dropped, 0 unchanged\n");
    EXPECT_EQ(index.err, "") << "no progress lines when stderr is no terminal";

    ToolRun find = tool({"find", "--db", db_, "edge*"}, dir_);
    EXPECT_EQ(find.status, 0) << find.err;
    // The columns are blocks, quoted name, type, path and the file's place in the image. A D64
    // block holds 254 bytes of data, so 600 bytes take 3 blocks: two hold only 508.
    EXPECT_EQ(find.out, "3    \"EDGE\"             PRG  " + root_ + "/a.d64 #1\n" +
                        "3    \"EDGE COPY\"        PRG  " + root_ + "/b.d64 #1\n");
    // The pattern matches the disk name FIRST DISK, not a file name, and so brings up the files of
    // that disk. NOTES, at place 2, is sequential and drops out through --type prg, which leaves
    // places 1 and 3.
    ToolRun tsv = tool({"find", "--db", db_, "--tsv", "--type", "prg", "first*"}, dir_);
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    EXPECT_EQ(tsv.out, "PATH\tENUM\tC64-FILENAME\tTYPE\tBL.\n" +
                       root_ + "/a.d64\t1\tEDGE\tPRG\t3\n" +
                       root_ + "/a.d64\t3\tLOCKED\t>PRG\t1\n");
    // The lock mark stands behind the type here (PRG<) but in front of it in the tab-separated
    // form (>PRG).
    ToolRun locked = tool({"find", "--db", db_, "locked"}, dir_);
    EXPECT_EQ(locked.out, "1    \"LOCKED\"           PRG< " + root_ + "/a.d64 #3\n");

    ToolRun dupes = tool({"dupes", "--db", db_}, dir_);
    EXPECT_EQ(dupes.status, 0) << dupes.err;
    EXPECT_EQ(dupes.out, "600 bytes, 2 copies:\n"
                         "  3    \"EDGE\"             PRG  " + root_ + "/a.d64 #1\n"
                         "  3    \"EDGE COPY\"        PRG  " + root_ + "/b.d64 #1\n");
}

TEST_F(CollectionTool, PathsArePrintedWithTheirControlBytesEscaped) {
    // A newline, and an escape sequence that sets a terminal's window title, ended by the bell
    // byte. Printed raw, the first would split a result line and the second would act on the
    // terminal.
    const std::string hostile = "a\nb\x1B]0;owned\x07.d64";
    writeImage(dir_ / "c" / hostile, "THIRD", {file("EDGE", 600, 1)});
    ASSERT_EQ(tool({"index", "--db", db_, (dir_ / "c").string()}, dir_).status, 0);
    const std::string shown = root_ + "/a\\x0Ab\\x1B]0;owned\\x07.d64";
    ToolRun find = tool({"find", "--db", db_, "edge"}, dir_);
    EXPECT_EQ(find.out.find('\x1B'), std::string::npos);
    EXPECT_NE(find.out.find("3    \"EDGE\"             PRG  " + shown + " #1\n"), std::string::npos) << find.out;
    // Without a wildcard, edge matches the EDGE of a.d64 and of the new image but not EDGE COPY,
    // hence two lines. An unescaped newline in the path would make it three.
    EXPECT_EQ(std::count(find.out.begin(), find.out.end(), '\n'), 2) << find.out;
    ToolRun dupes = tool({"dupes", "--db", db_}, dir_);
    EXPECT_NE(dupes.out.find("  3    \"EDGE\"             PRG  " + shown + " #1\n"), std::string::npos) << dupes.out;
    EXPECT_EQ(dupes.out.find('\x1B'), std::string::npos);
    // The tab-separated form stays byte-exact.
    ToolRun tsv = tool({"find", "--db", db_, "--tsv", "edge"}, dir_);
    // The path in the tab-separated row is expected with the same \x0A, \x1B and \x07 escapes as
    // in the plain listing.
    EXPECT_NE(tsv.out.find(root_ + "/a\\x0Ab\\x1B]0;owned\\x07.d64\t1\tEDGE\tPRG\t3\n"), std::string::npos) << tsv.out;
}

// A name copied from dir's listing, graphics signs and all, finds its file.
TEST_F(CollectionTool, FindTakesNamesAsDirPrintsThem) {
    // Shifted A and S (spade and heart on the C64's screen), a shifted C (a line that other
    // codes show too), and plain letters of the same name.
    writeImage(dir_ / "c" / "g.d64", "GFX", {file("GFXQ\xC1\xD3", 10, 1), file("LINE\xC3" "ONE", 10, 2)});
    ASSERT_EQ(tool({"index", "--db", db_, (dir_ / "c").string()}, dir_).status, 0);
    const ToolRun listed = tool({"dir", (dir_ / "c" / "g.d64").string()}, dir_);
    ASSERT_EQ(listed.status, 0) << listed.err;
    std::vector<std::string> shown;
    // Collects the text between pairs of quotes. Moving to end + 1 steps over the closing quote,
    // so the next search lands on an opening one and not on the gap between two names.
    for (std::size_t at = 0; (at = listed.out.find('"', at)) != std::string::npos;) {
        const std::size_t end = listed.out.find('"', at + 1);
        shown.push_back(listed.out.substr(at + 1, end - at - 1));
        at = end + 1;
    }
    ASSERT_EQ(shown.size(), 3u) << listed.out;  // the disk name, then the two files
    ASSERT_EQ(shown[1], "GFXQ\u2660\u2665") << "the spade and the heart";
    // The patterns cover a full name, a leading wildcard and a lower-case start with a trailing
    // wildcard. substr(4) counts bytes: GFXQ and LINE are four ASCII bytes each, so the cut falls
    // just before a multi-byte graphics sign and never inside one.
    const struct {
        std::string pattern;
        int slot;
    } cases[] = {{shown[1], 1}, {shown[2], 2}, {"*" + shown[2].substr(4), 2}, {"gfxq" + shown[1].substr(4) + "*", 1}};
    for (const auto& c : cases) {
        const ToolRun found = tool({"find", "--db", db_, "--tsv", c.pattern}, dir_);
        EXPECT_EQ(found.status, 0) << c.pattern << ": " << found.err;
        EXPECT_NE(found.out.find("/g.d64\t" + std::to_string(c.slot) + "\t"), std::string::npos) << c.pattern << "\n" << found.out;
    }
}

TEST_F(CollectionTool, ExitStatuses) {
    ASSERT_EQ(tool({"index", "--db", db_, (dir_ / "c").string()}, dir_).status, 0);
    // Status 0 means something was found, 1 that the command was well formed but matched nothing
    // or could not be carried out, and 2 that the arguments themselves were wrong. An empty
    // message is found in any text, so such a case checks the status alone.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;  // part of stderr
    };
    const std::vector<Case> cases = {
        {{"find", "--db", db_, "edge"}, 0, ""},
        {{"find", "--db", db_, "nothing"}, 1, "find: no file or disk name matches the pattern\n"},
        {{"find", "--db", db_, "--type", "SEQ", "edge"}, 1, "find: no file or disk name matches the pattern\n"},
        {{"find", "--db", db_}, 2, "find: no PATTERN given"},
        {{"find", "--db", db_, "a", "b"}, 2, "more than one PATTERN"},
        {{"find", "--db", db_, "--type", "XYZ", "edge"}, 2, "--type needs one of"},
        {{"find", "--db"}, 2, "--db needs a FILE"},
        {{"find", "--frob", "edge"}, 2, "unknown option '--frob'"},
        {{"find", "--db", (dir_ / "none.sqlite").string(), "edge"}, 1, "no collection index here yet"},
        {{"dupes", "--db", db_, "extra"}, 2, "unexpected argument"},
        {{"index", "--db", db_}, 2, "no FOLDER given"},
        {{"index", "--db", db_, (dir_ / "missing").string()}, 1, "missing"},
    };
    for (const Case& c : cases) {
        const ToolRun r = tool(c.args, dir_);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "none.sqlite")) << "find never creates a database";
}

// The prefix that runs the tool without root's power over file permissions, so that a
// test running as root meets them as a user does; nothing for a user.
std::vector<std::string> asAUser() {
    // Root normally passes file permission checks through these two capabilities. Once they are
    // out of the bounding set, the exec of the tool can't regain them. The tool still runs as root
    // and owns the files, so the owner bits decide.
    if (::geteuid() != 0) return {};
    return {"setpriv", "--bounding-set=-dac_override,-dac_read_search"};
}

// The limit goes in front of any other prefix, giving timeout 20 setpriv ... quillmar-tool. A run
// that hangs is stopped after 20 seconds and timeout exits with 124, so the test fails on the
// status and does not block.
ToolRun bounded(const std::vector<std::string>& args, const fs::path& dir, std::vector<std::string> prefix = {}) {
    prefix.insert(prefix.begin(), {"timeout", "20"});
    return finish(startTool(args, dir, prefix), dir);
}

TEST_F(CollectionTool, ADatabaseWhoseTablesAreNotOursIsRefusedAtOnce) {
    ASSERT_EQ(tool({"index", "--db", db_, (dir_ / "c").string()}, dir_).status, 0);
    {
        // The tables replaced by views that never end.
        Database db(db_, Database::Mode::ReadWrite);
        // The recursion has no limit, so a plain read of this view would go on producing rows. The
        // enclosing block closes the connection before the tool opens the database.
        db.exec("DROP TABLE files; CREATE VIEW files(id, image_id, slot, name, caption, search, type, blocks, "
                "load_address, size, hash) AS WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n) "
                "SELECT x, x, x, x, x, 'a', 2, 1, 1, 1, 1 FROM n");
    }
    for (const std::vector<std::string>& args : {std::vector<std::string>{"find", "--db", db_, "*"},
                                                 std::vector<std::string>{"dupes", "--db", db_},
                                                 std::vector<std::string>{"index", "--db", db_, (dir_ / "c").string()}}) {
        const ToolRun r = bounded(args, dir_);
        EXPECT_EQ(r.status, 1) << args[0] << ": " << r.err;
        EXPECT_EQ(r.err, "quillmar-tool: " + db_ +
                             ": not a collection index of this program: its view \"files\" is none of ours; refused\n");
    }
}

TEST_F(CollectionTool, TheDatabaseMustBeARegularFileOrNone) {
    // Opening a FIFO can block until another process opens the other end, so the tool has to look
    // at the file type before it opens the path for use.
    const fs::path fifo = dir_ / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::vector<fs::path> paths = {fifo};
    // A device node of our own, never the system's /dev/null.
    if (::mknod((dir_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) paths.push_back(dir_ / "null");
    // Making a device node needs a privilege that ordinary users lack; for them mknod fails and
    // the loop covers the FIFO alone.
    for (const fs::path& path : paths) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"index", "--db", path.string(), (dir_ / "c").string()},
              std::vector<std::string>{"find", "--db", path.string(), "*"}}) {
            const ToolRun r = bounded(args, dir_);
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_EQ(r.err, "quillmar-tool: " + path.string() + ": not a regular file; a database must be one\n");
        }
        // These are the names SQLite gives its side files, so finding one would show that the path
        // had reached SQLite in spite of the refusal.
        EXPECT_FALSE(fs::exists(path.string() + "-journal"));
        EXPECT_FALSE(fs::exists(path.string() + "-wal"));
    }
}

TEST_F(CollectionTool, AFolderThatCanBeListedButNotEnteredKeepsItsImagesAndIsNamed) {
    writeImage(dir_ / "c" / "closed" / "inside.d64", "INSIDE", {file("HIDDEN", 100, 9)});
    ASSERT_EQ(tool({"index", "--db", db_, (dir_ / "c").string()}, dir_).status, 0);
    // Read without execute permission lets a process list the names in a folder but not reach the
    // entries behind them.
    fs::permissions(dir_ / "c" / "closed", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const ToolRun r = bounded({"index", "--db", db_, (dir_ / "c").string()}, dir_, asAUser());
    // The permissions come back before the expectations, so the folder can be entered again
    // whatever they find.
    fs::permissions(dir_ / "c" / "closed", fs::perms::owner_all);
    EXPECT_EQ(r.status, 0) << r.err;
    // The first run indexed three images. The one in the closed folder is counted neither as
    // unchanged nor as dropped, because failing to reach it does not prove it is gone.
    EXPECT_EQ(r.out, "2 images: 0 added, 0 replaced, 0 dropped, 2 unchanged\n");
    EXPECT_EQ(r.err, "quillmar-tool: " + root_ +
                         "/closed: can be listed but not entered (Permission denied); what it holds is kept\n");
    EXPECT_EQ(tool({"find", "--db", db_, "hidden"}, dir_).status, 0) << "still in the index";
}

TEST_F(CollectionTool, ADatabaseInAFolderNoOneMayWriteIsSearched) {
    const fs::path folder = dir_ / "readonly";
    const std::string db = (folder / "library.sqlite").string();
    ASSERT_EQ(tool({"index", "--db", db, (dir_ / "c").string()}, dir_).status, 0);
    // With both the file and its folder read-only, SQLite can neither write the database nor
    // create a journal beside it, so the searches have to work without either.
    fs::permissions(db, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // Output goes to dir_, not to the read-only folder. All three runs come before the permissions
    // are restored, and finish copies their text into memory before the next run overwrites the
    // files.
    const ToolRun find = bounded({"find", "--db", db, "edge*"}, dir_, asAUser());
    const ToolRun dupes = bounded({"dupes", "--db", db}, dir_, asAUser());
    const ToolRun index = bounded({"index", "--db", db, (dir_ / "c").string()}, dir_, asAUser());
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(find.status, 0) << find.err;
    EXPECT_EQ(find.out, "3    \"EDGE\"             PRG  " + root_ + "/a.d64 #1\n" +
                        "3    \"EDGE COPY\"        PRG  " + root_ + "/b.d64 #1\n");
    EXPECT_EQ(dupes.status, 0) << dupes.err;
    // One heading with the size and two copies make three lines.
    EXPECT_EQ(std::count(dupes.out.begin(), dupes.out.end(), '\n'), 3) << dupes.out;
    EXPECT_EQ(index.status, 1);
    // rfind with position 0 can match only at the start, so this checks a prefix and leaves the
    // rest of the message open.
    EXPECT_EQ(index.err.rfind("quillmar-tool: " + db + ": ", 0), 0u) << "a writer's failure names the file: " << index.err;
    EXPECT_EQ(fs::directory_iterator(folder)->path().filename(), "library.sqlite") << "nothing made beside it";
}

TEST_F(CollectionTool, WithoutAnyHomeTheDefaultIndexIsRefusedNotMadeHere) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs a user without a passwd entry, which only root can become";
    fs::permissions(dir_, fs::perms::all);  // where a fault would write
    // No --db is given, so the tool must work out the default place itself. setpriv switches to a
    // user id assumed to have no passwd entry, then env removes both variables and makes dir_ the
    // working folder.
    const ToolRun r = bounded({"index", (dir_ / "c").string()}, dir_,
                              {"setpriv", "--reuid=54321", "--regid=54321", "--clear-groups", "env", "-C",
                               dir_.string(), "-u", "HOME", "-u", "XDG_DATA_HOME"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "quillmar-tool: no collection index: no per-user data folder: XDG_DATA_HOME and HOME are not "
                     "set and the user has no home folder in the passwd database\n");
    // With an empty home, a path such as .local/share would become relative and land in the
    // working folder, which was opened to all users so that such a write would succeed and be seen
    // here.
    EXPECT_FALSE(fs::exists(dir_ / ".local"));
}

TEST(CollectionToolKilled, AKilledRunLeavesAConsistentIndexThatTheNextRunCompletes) {
    const fs::path dir = freshDir("library-killed");
    for (int i = 0; i < 1500; ++i) {
        const auto n = static_cast<std::uint64_t>(i);
        writeImage(dir / "c" / ("g" + std::to_string(i / 100)) / ("d" + std::to_string(i) + ".d64"), "KILL",
                   {file("A " + std::to_string(i), 4000, n), file("B", 2000, n + 5000), file("C", 300, 7)});
    }
    const std::string db = (dir / "library.sqlite").string();
    // On one processor, so that the run is still going when its first batch is in; the
    // test reads the database while the tool writes it, as the window does.
    const pid_t pid = startTool({"index", "--db", db, (dir / "c").string()}, dir, {"taskset", "-c", "0"});
    // This must stop the test: kill with a pid of -1 would signal every process the test may
    // signal. taskset replaces itself with the tool, so this pid is the tool's own and SIGKILL
    // reaches it directly.
    ASSERT_GT(pid, 0);
    std::size_t seen = 0;
    // Polls about once a millisecond, for at least 20 seconds at the most, and stops as soon as a
    // read shows committed images. The connection opened in a round is closed at its end.
    for (int i = 0; i < 20000 && seen == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (!fs::exists(db)) continue;
        // Not yet created, or not yet made an index: try again.
        Result<Library> library = Library::open(db, Library::Mode::ExistingOnly);
        // A failed open is passed on as a failed image list, so the single test below treats both
        // as a reason to try again.
        const Result<std::vector<RecordedImage>> images = library ? library->images() : library.failure();
        if (images) seen = images->size();
    }
    ::kill(pid, SIGKILL);
    // Only the wait matters here and the result is dropped. Once the child is reaped, its file
    // locks are gone and the database can be examined without a writer.
    finish(pid, dir);

    {
        Library library = openLibrary(db);
        Statement check = library.database().prepare("PRAGMA integrity_check");
        ASSERT_TRUE(check.step());
        EXPECT_EQ(check.text(0), "ok");
        const auto images = must(library.images());
        // The tool may have committed more batches between the last read and the kill, so the
        // count can exceed seen, but what a reader has once seen must not vanish.
        EXPECT_GE(images.size(), seen);
        EXPECT_LT(images.size(), 1500u) << "killed after the run";
        // The images were written with three files each. A smaller count would mean that an image
        // was committed before its files were.
        for (const RecordedImage& image : images) EXPECT_EQ(image.files, 3u) << image.path;
    }
    const ToolRun again = tool({"index", "--db", db, (dir / "c").string()}, dir);
    EXPECT_EQ(again.status, 0) << again.err;
    Library library = openLibrary(db);
    EXPECT_EQ(must(library.images()).size(), 1500u);
    // 1500 images with 3 files each give 4500. The name A 1499 occurs only in the last image, so
    // finding it once shows that the second run reached the end without recording anything twice.
    EXPECT_EQ(must(library.find("*")).size(), 4500u);
    EXPECT_EQ(must(library.find("a 1499")).size(), 1u);
}

}  // namespace
}  // namespace quillmar::library
