/*
 * Reads whole regular files under a size cap and writes files either by temporary file and rename
 * or straight to a stream. Reading goes through openRegularFile, which checks the open descriptor
 * before a byte is read, and errno values become text in the Failure. AtomicFileWriter goes from
 * constructor through write calls to one commit, and its first error sticks and turns later calls
 * into no-ops. OutputFile looks at what stands under the name, then hands its calls to such a
 * writer or writes to a descriptor.
 */
#include "core/common/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <utility>

namespace quillmar {
namespace {

// An error of 0 would read as success, so it is reported as a general I/O error instead.
std::string errnoText(int error) { return std::strerror(error ? error : EIO); }

// Writes every byte, going on after a signal; 0, or the errno of the write that failed.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

// Sizes the buffer for a file of `bytes` bytes. A large one gets its pages in one call
// instead of one fault per page as it is cleared and filled (not clearing it would not save
// them: the read then takes the faults), which saves a D81 listing a twelfth of its time.
// Without the call (before Linux 5.14) the pages come as usual.
void sizeBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
    // Reserving first gives the memory its place without touching it; the resize below then clears
    // pages already present.
    buffer.reserve(bytes);
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kWorthACall = 64 * 1024;
    if (buffer.capacity() >= kWorthACall) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto from = reinterpret_cast<std::uintptr_t>(buffer.data());
        // madvise needs a page-aligned start, so the range shrinks inwards to whole pages. With
        // 4096-byte pages, a buffer from 4112 to 77824 gives 8192 to 77824; the edge left out
        // faults in as usual.
        const std::uintptr_t start = (from + page - 1) & ~(page - 1);
        const std::uintptr_t end = (from + buffer.capacity()) & ~(page - 1);
        if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
    }
#endif
    buffer.resize(bytes);
}

}  // namespace

bool isRegularFile(const std::filesystem::path& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    // Inode numbers are unique only within one device, so both are needed.
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

std::optional<FileIdentity> fileIdentity(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

OpenedFile::~OpenedFile() {
    if (fd >= 0) ::close(fd);
}

OpenedFile::OpenedFile(OpenedFile&& other) noexcept : fd(std::exchange(other.fd, -1)), size(other.size) {}

namespace {
Failure tooLarge(const std::filesystem::path& path, std::size_t maxBytes) {
    return fileFailure(FailureKind::tooLarge, path.string(), "larger than " + std::to_string(maxBytes) + " bytes");
}
}  // namespace

Result<OpenedFile> openRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    OpenedFile file;
    // O_NONBLOCK lets a FIFO without a writer open at once, to be refused below, and O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) {
        // Kept before the strings are built, since that work may change errno.
        const int error = errno;
        return fileFailure(error == ENOENT ? FailureKind::missing : FailureKind::unreadable, path.string(),
                           errnoText(error));
    }
    // Asked of the descriptor, not the path, so the answer holds for the file that will be read
    // even if the name is replaced meanwhile.
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return fileFailure(FailureKind::unreadable, path.string(), errnoText(errno));
    if (!S_ISREG(st.st_mode)) return fileFailure(FailureKind::notRegular, path.string(), "not a regular file");
    file.size = st.st_size < 0 ? 0 : static_cast<std::uintmax_t>(st.st_size);
    if (st.st_size < 0 || file.size > maxBytes) return tooLarge(path, maxBytes);
    return file;
}

Result<Done> checkRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const Result<OpenedFile> file = openRegularFile(path, maxBytes);
    if (!file && file.failure().kind != FailureKind::missing) return file.failure();
    return Done{};
}

Result<std::vector<std::uint8_t>> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    const Result<OpenedFile> opened = openRegularFile(path, maxBytes);
    if (!opened) return opened.failure();
    const OpenedFile& file = opened.value();

    // One byte more than the size, to see the end in one read; a file that grows while we
    // read is still held to the cap.
    std::vector<std::uint8_t> bytes;
    sizeBuffer(bytes, static_cast<std::size_t>(file.size) + 1);
    std::size_t got = 0;
    for (;;) {
        // A full buffer means the file grew since it was opened. For 10 bytes the buffer starts at
        // 11; should all 11 fill, it grows to 23, but never past maxBytes + 1, since one byte over
        // the cap already proves the file too large.
        if (got == bytes.size()) {
            if (got > maxBytes) return tooLarge(path, maxBytes);
            bytes.resize(std::min(maxBytes + 1, got * 2 + 1));
        }
        const ssize_t n = ::read(file.fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fileFailure(FailureKind::unreadable, path.string(), errnoText(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return tooLarge(path, maxBytes);
    bytes.resize(got);
    return bytes;
}

AtomicFileWriter::AtomicFileWriter(const std::filesystem::path& path, FileWriteOptions options)
    : target_(path), sync_(options.sync) {
    if (options.followSymlink) {
        std::error_code ec;
        // A link's target may itself not exist yet; weakly_canonical resolves what does.
        if (std::filesystem::is_symlink(path, ec)) {
            const auto resolved = std::filesystem::weakly_canonical(path, ec);
            if (ec) {
                error_ = ec.message();
                return;
            }
            target_ = resolved;
        }
    }
    mode_t mode = 0666;
    bool fixedMode = false;
    if (options.keepMode) {
        struct stat st {};
        if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            // The mask keeps the set-ID and sticky bits along with the permissions and drops the
            // file type.
            mode = st.st_mode & 07777;
            fixedMode = true;
        }
    }

    // rename works only within one file system, so the temporary file shares the target's folder;
    // a bare name means the current one.
    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 32 && fd_ < 0; ++attempt) {
        temporary_ = folder / ("." + target_.filename().string() + "." + std::to_string(random() % 1000000000) + ".tmp");
        // O_EXCL fails on any name already taken, a link included, so nothing existing is opened.
        // EEXIST leads to another random name, up to 32 tries; any other error ends the search.
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        error_ = errnoText(errno);
        temporary_.clear();
        return;
    }
    // The umask applies at creation; a kept mode is the old file's exactly.
    if (fixedMode && ::fchmod(fd_, mode) != 0) fail(errno);
}

// Cleans up an abandoned write; after a successful commit both members are empty and this does
// nothing.
AtomicFileWriter::~AtomicFileWriter() {
    if (fd_ >= 0) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void AtomicFileWriter::fail(int error) {
    if (error_.empty()) error_ = errnoText(error);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFileWriter::write(std::span<const std::uint8_t> bytes) {
    if (!ok()) return false;
    if (const int error = writeAll(fd_, bytes)) {
        fail(error);
        return false;
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok()) return false;
    // EINVAL comes from a file that does not support syncing, and is let pass.
    if (sync_ && ::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno);
        return false;
    }
    const int closed = ::close(fd_);
    // Cleared before fail can run, so that a number which may already belong to another file is
    // not closed twice.
    fd_ = -1;
    // close can report a delayed write error, so its result decides whether the rename happens at
    // all; the old file stays until then.
    if (closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    temporary_.clear();
    return true;
}

Result<Done> writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                 FileWriteOptions options) {
    AtomicFileWriter out(path, options);
    if (out.write(bytes) && out.commit()) return Done{};
    return fileFailure(FailureKind::unwritable, path.string(), out.errorText());
}

OutputFile::OutputFile(const std::filesystem::path& path, FileWriteOptions options) {
    struct stat st {};
    // A failed stat, as for a free name or a dangling link, goes to the atomic writer too, which
    // reports its own error if it cannot create the file.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) {
        atomic_ = std::make_unique<AtomicFileWriter>(path, options);
        return;
    }
    if (S_ISDIR(st.st_mode)) {
        error_ = "a folder, not a file";
        return;
    }
    // Never created, never truncated: it is there and is no file we could replace.
    fd_ = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (options.noWait ? O_NONBLOCK : 0));
    if (fd_ < 0) {
        // ENXIO is how a non-blocking open for writing reports a FIFO without a reader.
        error_ = options.noWait && errno == ENXIO ? "a FIFO that no program reads" : errnoText(errno);
        return;
    }
    // Set only for a descriptor opened here; stream leaves it false, so a borrowed one outlives
    // this object.
    ownsFd_ = true;
    // Opened without waiting; the writes may wait for the reader like any stream's.
    if (options.noWait) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
}

OutputFile OutputFile::stream(int fd) {
    OutputFile out;
    out.fd_ = fd;
    return out;
}

OutputFile::~OutputFile() {
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : atomic_(std::move(other.atomic_)),
      fd_(std::exchange(other.fd_, -1)),
      ownsFd_(std::exchange(other.ownsFd_, false)),
      error_(std::move(other.error_)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this == &other) return *this;
    if (ownsFd_ && fd_ >= 0) ::close(fd_);
    atomic_ = std::move(other.atomic_);
    fd_ = std::exchange(other.fd_, -1);
    ownsFd_ = std::exchange(other.ownsFd_, false);
    error_ = std::move(other.error_);
    return *this;
}

bool OutputFile::ok() const noexcept { return atomic_ ? atomic_->ok() : error_.empty(); }

const std::string& OutputFile::errorText() const noexcept { return atomic_ ? atomic_->errorText() : error_; }

std::optional<FileIdentity> OutputFile::streamIdentity() const {
    if (atomic_ || fd_ < 0) return std::nullopt;
    return fileIdentity(fd_);
}

bool OutputFile::write(std::span<const std::uint8_t> bytes) {
    if (atomic_) return atomic_->write(bytes);
    if (!ok()) return false;
    if (const int error = writeAll(fd_, bytes)) {
        // The first failed write marks the stream as failed for good, which commit then reports.
        error_ = errnoText(error);
        return false;
    }
    return true;
}

bool OutputFile::commit() { return atomic_ ? atomic_->commit() : ok(); }

}  // namespace quillmar
