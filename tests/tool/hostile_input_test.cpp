// quillmar-tool against hostile files: links planted in its output folders, FIFOs and
// devices, oversized files, a directory chain through a whole disk, and writes that fail
// midway. Every run is bounded (tool_runner.h), so a command that blocks fails.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tool/tool_runner.h"

namespace quillmar::tool {
namespace {

using namespace tool::testing;

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string text(const fs::path& p) {
    const auto bytes = readFile(p);
    return {bytes.begin(), bytes.end()};
}

// Counts direct entries of each kind, leftover temporaries included, without going into
// subfolders.
std::size_t entriesIn(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

// The height of a PNG file from its IHDR chunk.
int pngHeight(const fs::path& p) {
    // A PNG opens with an 8-byte signature, then the chunk's length and type in 4 bytes each, so
    // width starts at 16 and height at 20, most significant byte first. Fewer than 24 bytes give
    // -1. A height of 35524 is stored as 00 00 8A C4: 138 * 256 + 196.
    const auto b = readFile(p);
    return b.size() < 24 ? -1 : b[20] << 24 | b[21] << 16 | b[22] << 8 | b[23];
}

struct FolderCommand {
    const char* what;
    std::vector<std::string> args;  // IMAGE and OUT are filled in
    std::string name;               // an output name the command writes
};

// The tests loop over this list, so a command added here gets both the planted link check and the
// existing file check. Its name must be one that the command writes for the sample image, or
// nothing would be replaced.
std::vector<FolderCommand> folderCommands() {
    return {{"extract --all", {"extract", "--all", "IMAGE", "-o", "OUT"}, "1-HELLO.prg"},
            {"thumbs --each", {"thumbs", "IMAGE", "--each", "OUT"}, "1-HELLO.prg.png"}};
}

// A placeholder is replaced only where it is the whole argument, so a path that merely contains
// OUT stays as it is.
std::vector<std::string> filled(std::vector<std::string> args, const std::string& image, const std::string& out) {
    for (auto& a : args) a = a == "IMAGE" ? image : a == "OUT" ? out : a;
    return args;
}

TEST(OutputFolders, APlantedLinkIsReplacedAndWhatItPointsToIsUntouched) {
    for (const FolderCommand& c : folderCommands()) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir("planted-link");
        const fs::path out = dir / "out";
        fs::create_directories(out);
        fs::create_directories(dir / "elsewhere");
        writeFile(dir / "elsewhere" / "victim", {'k', 'e', 'e', 'p'});
        // A relative link target is resolved from the folder that holds the link, here out, so it
        // leads to elsewhere/victim under dir.
        fs::create_symlink("../elsewhere/victim", out / c.name);
        const Result r = tool(filled(c.args, sampleImage(dir).string(), out.string()), dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(text(dir / "elsewhere" / "victim"), "keep");
        // Both checks are needed: is_regular_file follows links, so a link still pointing at the
        // victim would pass it alone.
        EXPECT_FALSE(fs::is_symlink(out / c.name));
        EXPECT_TRUE(fs::is_regular_file(out / c.name));
        EXPECT_TRUE(contains(r.err, (out / c.name).string() + ": was a symbolic link; replaced the link")) << r.err;
        EXPECT_EQ(entriesIn(out), 3u);  // one per file, no temporary left
    }
}

TEST(OutputFolders, AnExistingFileIsReplacedAndSaidSo) {
    for (const FolderCommand& c : folderCommands()) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir("existing-name");
        const fs::path out = dir / "out";
        fs::create_directories(out);
        writeFile(out / c.name, {'o', 'l', 'd'});
        const Result r = tool(filled(c.args, sampleImage(dir).string(), out.string()), dir);
        EXPECT_EQ(r.status, 0) << r.err;
        // The note on stderr alone would not prove a replacement, so the content is compared as
        // well.
        EXPECT_NE(text(out / c.name), "old");
        EXPECT_TRUE(contains(r.err, (out / c.name).string() + ": already existed; replaced it")) << r.err;
        // A single line is expected: one note for the name that existed, and none for the files
        // written under new names.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST(InputFiles, FifosDevicesAndFoldersAreRefusedWithoutBlocking) {
    const fs::path dir = freshDir("fifo");
    const std::string fifo = (dir / "image.d64").string();
    // Nothing opens this FIFO for writing, so a command that opened it for reading in the ordinary
    // blocking way would wait until the runner's time limit.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string png = (dir / "x.png").string();
    // Each input would go wrong differently if read: the FIFO blocks on open, /dev/zero never
    // reaches an end, and a folder has no bytes to read.
    for (const std::string& input : {fifo, std::string("/dev/zero"), dir.string()}) {
        const std::vector<std::vector<std::string>> commands = {
            {"dir", input},
            {"dir", "--tsv", input},
            {"bam", input},
            {"identify", input},
            {"extract", input, "X"},
            {"extract", "--all", input, "-o", (dir / "all").string()},
            {"thumbs", input, "-o", png},
            {"thumbnail", input, png},
            {"decode", input, "-o", png},
            {"decode", "--decoder", "TFliPicL", input, "-o", png},
        };
        for (const auto& args : commands) {
            const Result r = tool(args, dir);
            // Status 1 and the message are checked together, since a run stopped by its time limit
            // could also end with a failure status.
            EXPECT_EQ(r.status, 1) << args[0] << " " << input << ": " << r.err;
            EXPECT_TRUE(contains(r.err, input + ": not a regular file")) << args[0] << ": " << r.err;
        }
    }
    // Checked once after all the runs, as every command with a single output file was given this
    // same path.
    EXPECT_FALSE(fs::exists(png));
}

TEST(InputFiles, OversizedFilesAreRefusedBeforeTheyAreRead) {
    const fs::path dir = freshDir("oversized");
    const fs::path sparse = dir / "huge.d64";
    { std::ofstream(sparse, std::ios::binary); }
    // The shift is done in uintmax_t, because 2 << 30 is 2147483648, one more than a 32-bit int
    // holds. That number also appears in the messages below.
    fs::resize_file(sparse, std::uintmax_t{2} << 30);  // 2 GB, sparse
    const fs::path picture = dir / "big.fli";
    // 300 * 1024 is 307200 bytes, above the 262144 that decode accepts, though small enough to fit
    // easily into the address space allowed below.
    writeFile(picture, std::vector<std::uint8_t>(300 * 1024, 0x3C));
    const std::string png = (dir / "x.png").string();
    // Half a gigabyte of address space: a reader that took the 2 GB file in would fail.
    const std::string limit = "ulimit -v 524288;";
    // The commands refuse in different words: dir, thumbs and thumbnail go by the disk image
    // sizes, decode by its own limit. For the 300 KB picture thumbnail adds that no decoder takes
    // it; for the file named .d64 it does not.
    const struct {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"dir", sparse.string()}, sparse.string() + ": 2147483648 bytes, matches no D64/D71/D81 size"},
        {{"thumbs", sparse.string(), "-o", png}, sparse.string() + ": 2147483648 bytes, matches no D64/D71/D81 size"},
        {{"decode", sparse.string(), "-o", png}, "cannot read " + sparse.string() + ": larger than 262144 bytes"},
        {{"thumbnail", sparse.string(), png},
         "thumbnail: " + sparse.string() + ": 2147483648 bytes, matches no D64/D71/D81 size"},
        {{"thumbnail", picture.string(), png}, "thumbnail: " + picture.string() +
                                                   ": 307200 bytes, matches no D64/D71/D81 size; no picture decoder "
                                                   "takes it either"},
        {{"decode", "--decoder", "TFliPicL", picture.string(), "-o", png},
         "cannot read " + picture.string() + ": larger than 262144 bytes"},
    };
    for (const auto& c : cases) {
        const Result r = tool(c.args, dir, limit);
        EXPECT_EQ(r.status, 1) << c.args[0] << ": " << r.err;
        // The whole of stderr is compared, so a second message or a missing path would fail as
        // well.
        EXPECT_EQ(r.err, "quillmar-tool: " + c.message + "\n");
    }
}

TEST(InputFiles, AnEmptyPictureFileIsAnError) {
    const fs::path dir = freshDir("empty-picture");
    writeFile(dir / "empty.fli", {});
    // The empty file is tried with a decoder named and with the choice left to the tool; both must
    // end in the same error.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"decode", "--decoder", "TFliPicL", (dir / "empty.fli").string()},
          std::vector<std::string>{"decode", (dir / "empty.fli").string()}}) {
        std::vector<std::string> withOutput = args;
        withOutput.insert(withOutput.end(), {"-o", (dir / "x.png").string()});
        const Result r = tool(withOutput, dir);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_TRUE(contains(r.err, (dir / "empty.fli").string() + ": empty input")) << r.err;
        EXPECT_FALSE(fs::exists(dir / "x.png"));
    }
}

TEST(EndlessDirectory, ListingsAreCutAtTheirCapAndSaySo) {
    const fs::path dir = freshDir("endless");
    const fs::path image = dir / "endless.d81";
    writeFile(image, endlessDirectoryD81());
    const std::string note = image.string() + ": the directory lists more than 4096 files; only the first 4096 are shown";

    Result r = tool({"dir", "--tsv", image.string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    // There are 4096 lines for the files shown and one line more.
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 4097);
    EXPECT_EQ(r.err, "quillmar-tool: dir: " + note + "\n");

    const fs::path sheet = dir / "sheet.png";
    r = tool({"thumbs", image.string(), "-o", sheet.string()}, dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "thumbs: " + note)) << r.err;
    // 4096 tiles in rows of six: 683 rows of 32 + 4 + 8 + 8 pixels, and the top margin.
    EXPECT_EQ(pngHeight(sheet), 683 * 52 + 8);

    // The same sheet at 1024 x 1024 would be 4.4 gigapixels: refused, nothing written.
    const fs::path big = dir / "big.png";
    // Only the tile size differs from the run before, which succeeded, so the refusal comes from
    // the pixel limit and not from the image. The limit of 268435456 pixels is 2 to the power of
    // 28.
    r = tool({"thumbs", "--size", "1024x1024", image.string(), "-o", big.string()}, dir);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, "pixels is larger than 268435456 pixels")) << r.err;
    EXPECT_FALSE(fs::exists(big));
}

// The signal for exceeding the file size limit would normally end the process. Ignoring it in the
// shell carries over to the tool, whose write then fails with the error "File too large" that it
// has to report.
TEST(FailedWrites, LeaveTheOldFileAndNoPartialOne) {
    // A file size limit makes every write past 8 KB fail, as a full disk would.
    const std::string limit = "trap '' XFSZ; ulimit -f 16;";
    const fs::path dir = freshDir("failed-write");
    ImageBuilder b(kD64Size);
    // Sector 18/0 leads to the one directory sector 18/1, whose link to track 0 ends the chain.
    b.link(18, 0, 18, 1);
    b.link(18, 1, 0, 255);
    // Two tracks of 21 sectors make 42 blocks. Each block carries 254 bytes after its 2-byte link,
    // so LARGE has 10668 bytes and crosses the 8192-byte limit.
    std::vector<std::pair<int, int>> sectors;
    for (int s = 0; s < 21; ++s) sectors.emplace_back(1, s);
    for (int s = 0; s < 21; ++s) sectors.emplace_back(2, s);
    b.chain(sectors, pattern(42 * 254));  // 10.7 KB
    b.chain({{3, 0}}, {'s', 'm', 'a', 'l', 'l'});
    // SMALL takes the first slot and LARGE the second, so extract --all has already finished a
    // file when the write fails.
    b.slot(18, 1, 0, {0x82, 3, 0, "SMALL", 0, 0, 0, 0, 1});
    b.slot(18, 1, 1, {0x82, 1, 0, "LARGE", 0, 0, 0, 0, 42});
    const fs::path image = dir / "image.d64";
    writeFile(image, b.bytes());

    const fs::path file = dir / "file.prg";
    writeFile(file, {'o', 'l', 'd'});
    Result r = tool({"extract", image.string(), "LARGE", "-o", file.string()}, dir, limit);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(contains(r.err, file.string() + ": cannot be written: File too large")) << r.err;
    // The old content survives the failed write, so the target cannot have been truncated or
    // partly overwritten on the way.
    EXPECT_EQ(text(file), "old");

    const fs::path all = dir / "all";
    r = tool({"extract", "--all", image.string(), "-o", all.string()}, dir, limit);
    EXPECT_EQ(r.status, 1);
    // A failure in a later file gives status 1 for the run but does not take back the file already
    // written.
    EXPECT_EQ(text(all / "1-SMALL.prg"), "small");
    EXPECT_EQ(entriesIn(all), 1u);  // the large file neither half-written nor left as a temporary
    EXPECT_EQ(entriesIn(dir), 5u);   // image, file, all, stdout, stderr
}

// The three commands that write one output file, with IMAGE, PICTURE and OUT filled in.
struct SingleOutput {
    const char* what;
    std::vector<std::string> args;
};

// Input paths are filled in here and only OUT stays open, so the inputs can live in a folder apart
// from the one each command writes to.
std::vector<SingleOutput> singleOutputs(const fs::path& dir) {
    const std::string image = sampleImage(dir).string();
    std::vector<std::uint8_t> fli(17409, 0x5A);
    // The first two bytes are the load address, low byte first: 00 3C is $3C00.
    fli[0] = 0x00, fli[1] = 0x3C;
    writeFile(dir / "pic.fli", fli);
    return {{"extract", {"extract", image, "HELLO", "-o", "OUT"}},
            {"thumbs", {"thumbs", image, "-o", "OUT"}},
            {"thumbnail", {"thumbnail", image, "OUT"}},
            {"decode", {"decode", "--decoder", "fli", "--ext", ".fli", (dir / "pic.fli").string(), "-o", "OUT"}}};
}

std::vector<std::string> withOutput(std::vector<std::string> args, const std::string& out) {
    for (auto& a : args) a = a == "OUT" ? out : a;
    return args;
}

// symlink_status looks at the path itself and does not follow it, so a link to a FIFO does not
// count as one.
bool isFifo(const fs::path& p) { return fs::symlink_status(p).type() == fs::file_type::fifo; }

TEST(SingleOutputs, WhatIsNoRegularFileTakesTheBytesAsAStreamAndStays) {
    for (const SingleOutput& c : singleOutputs(freshDir("stream-outputs-fixtures"))) {
        SCOPED_TRACE(c.what);
        const fs::path dir = freshDir(std::string("stream-outputs-") + c.what);
        // A run to an ordinary file supplies the reference bytes for the stream runs. It must not
        // be empty, or a stream that carried nothing would match it.
        Result r = tool(withOutput(c.args, (dir / "plain").string()), dir);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string expected = text(dir / "plain");
        ASSERT_FALSE(expected.empty());

        r = tool(withOutput(c.args, "-"), dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expected) << "-o - is standard output";

        // A FIFO reached through a link: the reader gets the bytes, both stay what they are.
        ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
        fs::create_symlink("fifo", dir / "to-fifo");
        // The reader starts in the background before the tool, since opening a FIFO for writing
        // waits for a reader. The trap makes the shell wait for cat when it exits, so "got" is
        // complete before it is compared. The timeout ends cat if no writer ever comes.
        const std::string reader = "timeout 20 cat " + shellQuote((dir / "fifo").string()) + " >" +
                                   shellQuote((dir / "got").string()) + " & trap wait EXIT;";
        r = tool(withOutput(c.args, (dir / "to-fifo").string()), dir, reader);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(text(dir / "got"), expected);
        EXPECT_TRUE(isFifo(dir / "fifo"));
        // The output was named through the link, so replacing either the link or the FIFO with a
        // regular file would show in these two checks.
        EXPECT_TRUE(fs::is_symlink(dir / "to-fifo"));

        // A device node of our own (the system's /dev/null is never put at risk): it stays one.
        const fs::path device = dir / "null";
        // Making a device node needs privileges that an ordinary user lacks; without them this
        // part is passed over and the test goes on. On Linux, character device 1, 3 is the null
        // device.
        if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
            r = tool(withOutput(c.args, device.string()), dir);
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(fs::symlink_status(device).type(), fs::file_type::character);
        }

        fs::create_directories(dir / "folder");
        r = tool(withOutput(c.args, (dir / "folder").string()), dir);
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(contains(r.err, (dir / "folder").string() + ": cannot be written: a folder, not a file")) << r.err;
        // The tool must not drop a file into the folder either, whether under a name of its own or
        // as a temporary.
        EXPECT_TRUE(fs::is_empty(dir / "folder"));
    }
}

TEST(SingleOutputs, AnOutputThatIsAnInputIsRefusedUnderAnyName) {
    const fs::path dir = freshDir("output-over-input");
    const fs::path image = sampleImage(dir);
    const std::vector<std::uint8_t> original = readFile(image);
    // The link holds only the file name, which resolves inside dir, where the link itself stands.
    fs::create_symlink(image.filename(), dir / "link.d64");
    // A hard link is a second name for the same file with no link to resolve, so comparing paths,
    // even resolved ones, would not reveal that it is the input.
    fs::create_hard_link(image, dir / "hard.d64");
    std::vector<std::uint8_t> fli(17409, 0x5A);
    fli[0] = 0x00, fli[1] = 0x3C;
    writeFile(dir / "pic.fli", fli);
    const fs::path out = dir / "out";
    fs::create_directories(out);
    const fs::path named = out / "3-..%2F%C1%5CB.seq";  // an image named like a file --all writes
    writeFile(named, original);

    const std::string img = image.string(), link = (dir / "link.d64").string(), hard = (dir / "hard.d64").string();
    const std::string pic = (dir / "pic.fli").string();
    // The second member is the output name expected in the message: the one given on the command
    // line, not the file it resolves to. In the last case the argument is a folder, and the clash
    // is with a file that --all would write inside it.
    const struct {
        std::vector<std::string> args;
        std::string output;
    } cases[] = {
        {{"extract", img, "HELLO", "-o", img}, img},
        {{"extract", link, "HELLO", "-o", img}, img},
        {{"extract", img, "HELLO", "-o", link}, link},
        {{"extract", img, "HELLO", "-o", hard}, hard},
        {{"thumbs", img, "-o", hard}, hard},
        {{"thumbnail", link, img}, img},
        {{"decode", "--decoder", "fli", "--ext", ".fli", pic, "-o", pic}, pic},
        {{"extract", "--all", named.string(), "-o", out.string()}, named.string()},
    };
    for (const auto& c : cases) {
        const Result r = tool(c.args, dir);
        EXPECT_EQ(r.status, 1) << c.args[0] << " -o " << c.output;
        EXPECT_TRUE(contains(r.err, c.output + ": is one of the input files; refused")) << r.err;
    }
    // The contents are compared after all the cases, as a refusal that came only after truncating
    // the file would still print the right message.
    EXPECT_EQ(readFile(image), original);
    EXPECT_EQ(readFile(named), original);
    EXPECT_EQ(readFile(dir / "pic.fli"), fli);
    EXPECT_TRUE(fs::is_symlink(dir / "link.d64"));
}

TEST(EndlessDirectory, ExtractAllStopsAtItsTotalAndSaysWhere) {
    // 4,096 files, each a chain of up to 400 blocks through the shared directory: 400 MB
    // without a cap, from an 800 KB image.
    const fs::path dir = freshDir("extract-total");
    const fs::path image = dir / "endless.d81";
    writeFile(image, endlessDirectoryD81());
    const fs::path out = dir / "out";
    const Result r = tool({"extract", "--all", image.string(), "-o", out.string()}, dir);
    EXPECT_EQ(r.status, 1);
    std::uintmax_t total = 0;
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(out)) total += entry.file_size(), ++files;
    // The cap is sixteen times the image size: for a D81 of 819200 bytes that is 13107200.
    const std::uintmax_t cap = 16 * std::uintmax_t{kD81Size};
    EXPECT_LE(total, cap);
    // The longest file is 400 blocks of 254 bytes, or 101600 bytes. If the next file did not fit,
    // the total already written must lie within that distance of the cap.
    EXPECT_GT(total, cap - 101600) << "stops only once the next file would not fit";
    // File numbers start at 1 but the names at F0, so with 5 files written the message would name
    // 6-F5.KOA.prg, file 6 of 4096.
    EXPECT_TRUE(contains(r.err, "extract: " + image.string() + ": stopped before " + std::to_string(files + 1) +
                                    "-F" + std::to_string(files) + ".KOA.prg, file " + std::to_string(files + 1) +
                                    " of 4096: the files would come to more than " + std::to_string(cap) + " bytes"))
        << r.err;
}

}  // namespace
}  // namespace quillmar::tool
