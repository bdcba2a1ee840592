// Reading outside files and writing our own, the one way every reader and writer does it.
//
// Reading: a file is opened without blocking (a FIFO or a device never hangs us), accepted
// only when it is a regular file, and read only when it is no larger than the caller's cap,
// which each format sizes to its largest real file. Writing: bytes go to a new temporary
// file beside the target and are renamed over it only once they are all written, so a
// failure never leaves a half-written file and a planted link is replaced, not followed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/common/failure.h"

namespace quillmar {

// The whole file when it is a regular file of at most maxBytes bytes. A failure names the
// path and is missing, notRegular, tooLarge ("larger than N bytes") or unreadable (strerror).
Result<std::vector<std::uint8_t>> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// A file opened by the same rules, for a reader that takes it in pieces (an archive far
// larger than what it unpacks). The descriptor is closed with it.
struct OpenedFile {
    int fd = -1;
    std::uintmax_t size = 0;  // when opened

    OpenedFile() = default;
    ~OpenedFile();
    OpenedFile(OpenedFile&& other) noexcept;
    OpenedFile& operator=(OpenedFile&&) = delete;
};
Result<OpenedFile> openRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Whether path names a regular file, without following it into a FIFO or opening it.
bool isRegularFile(const std::filesystem::path& path);

// Whether path, when it exists, is a regular file of at most maxBytes bytes, found the way
// readRegularFile would open it (never blocking), without reading it. Missing is no failure.
Result<Done> checkRegularFile(const std::filesystem::path& path, std::size_t maxBytes);

// Which file a name or a descriptor reaches, links followed: two names of one file (a
// link, a hard link, /proc/self/fd/N) have one identity.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);
std::optional<FileIdentity> fileIdentity(int fd);

struct FileWriteOptions {
    // Saving onto a symbolic link replaces the file it points to (the user's link stays);
    // otherwise a link standing under the name is replaced itself and never followed.
    bool followSymlink = false;
    // Give the new file the mode of the one it replaces.
    bool keepMode = false;
    // Flush the bytes to the disk before the rename, so that even a crash leaves the old file
    // or the whole new one. Writers of many small files that can be made again (one per
    // directory entry) leave it to the file system.
    bool sync = true;
    // OutputFile: a FIFO that no program reads yet is refused at once rather than waited
    // for, as a window's thread must never wait.
    bool noWait = false;
};

// A file written piece by piece and put in place only by commit(): the bytes go to a new
// temporary file beside the target (created exclusively, never through a link), and commit()
// renames it over the target. Destroying the writer without a successful commit removes the
// temporary file, so a failure midway leaves the old file (or no file) in place.
class AtomicFileWriter {
public:
    explicit AtomicFileWriter(const std::filesystem::path& path, FileWriteOptions options = {});
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    // False once anything failed; errorText() then says why and later calls do nothing.
    bool ok() const noexcept { return error_.empty(); }
    const std::string& errorText() const noexcept { return error_; }
    bool write(std::span<const std::uint8_t> bytes);
    bool commit();

private:
    void fail(int error);

    std::filesystem::path target_, temporary_;
    int fd_ = -1;
    std::string error_;
    bool sync_ = true;
};

// Writes bytes to path through a temporary file and a rename. On failure (unwritable, the
// path and why) the old file is untouched and no temporary file is left.
Result<Done> writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                 FileWriteOptions options = {});

// A file a user names as an output. A regular file, a link to one, or a name not taken yet
// is written through an AtomicFileWriter, so it is replaced only when complete. Anything
// else that stands under the name (a FIFO, a device, a terminal, directly or through a
// link) is never replaced: it takes the bytes as a stream, as a shell's redirection would
// give them. A folder is refused.
class OutputFile {
public:
    explicit OutputFile(const std::filesystem::path& path, FileWriteOptions options = {});
    // Writes to an open descriptor (standard output), which stays open.
    static OutputFile stream(int fd);
    ~OutputFile();
    OutputFile(OutputFile&&) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;

    bool ok() const noexcept;
    const std::string& errorText() const noexcept;
    bool streamed() const noexcept { return !atomic_; }
    // The stream's file; nothing for a file written atomically.
    std::optional<FileIdentity> streamIdentity() const;
    bool write(std::span<const std::uint8_t> bytes);
    // Puts an atomic file in place; for a stream, only says whether every write went out.
    bool commit();

private:
    OutputFile() = default;

    std::unique_ptr<AtomicFileWriter> atomic_;
    int fd_ = -1;
    bool ownsFd_ = false;
    std::string error_;
};

}  // namespace quillmar
