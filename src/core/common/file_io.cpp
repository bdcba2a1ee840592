#include "core/common/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace quillmar {
namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

std::string errnoText(int error) { return std::strerror(error ? error : EIO); }

// Sizes the buffer for a file of `bytes` bytes. A large one gets its pages in one call
// instead of one fault per page as it is cleared and filled (not clearing it would not save
// them: the read then takes the faults), which saves a D81 listing a twelfth of its time.
// Without the call (before Linux 5.14) the pages come as usual.
void sizeBuffer(std::vector<std::uint8_t>& buffer, std::size_t bytes) {
    buffer.reserve(bytes);
#ifdef MADV_POPULATE_WRITE
    constexpr std::size_t kWorthACall = 64 * 1024;
    if (buffer.capacity() >= kWorthACall) {
        const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        const auto from = reinterpret_cast<std::uintptr_t>(buffer.data());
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

FileRead readRegularFile(const std::filesystem::path& path, std::size_t maxBytes) {
    FileRead result;
    const auto fail = [&](FileReadError error, std::string message) {
        result.bytes.clear();
        result.error = error;
        result.message = std::move(message);
        return std::move(result);
    };
    Descriptor file;
    file.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (file.fd < 0) {
        const int error = errno;
        return fail(error == ENOENT ? FileReadError::Missing : FileReadError::Unreadable, errnoText(error));
    }
    struct stat st {};
    if (::fstat(file.fd, &st) != 0) return fail(FileReadError::Unreadable, errnoText(errno));
    if (!S_ISREG(st.st_mode)) return fail(FileReadError::NotRegular, "not a regular file");
    result.fileSize = st.st_size < 0 ? 0 : static_cast<std::uintmax_t>(st.st_size);
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fail(FileReadError::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");

    // One byte more than the size, to see the end in one read; a file that grows while we
    // read is still held to the cap.
    sizeBuffer(result.bytes, static_cast<std::size_t>(st.st_size) + 1);
    std::size_t got = 0;
    for (;;) {
        if (got == result.bytes.size()) {
            if (got > maxBytes) return fail(FileReadError::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
            result.bytes.resize(std::min(maxBytes + 1, got * 2 + 1));
        }
        const ssize_t n = ::read(file.fd, result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(FileReadError::Unreadable, errnoText(errno));
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    if (got > maxBytes) return fail(FileReadError::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");
    result.bytes.resize(got);
    return result;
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
            mode = st.st_mode & 07777;
            fixedMode = true;
        }
    }

    const std::filesystem::path folder = target_.has_parent_path() ? target_.parent_path() : ".";
    std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 32 && fd_ < 0; ++attempt) {
        temporary_ = folder / ("." + target_.filename().string() + "." + std::to_string(random() % 1000000000) + ".tmp");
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
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::commit() {
    if (!ok()) return false;
    if (sync_ && ::fsync(fd_) != 0 && errno != EINVAL) {
        fail(errno);
        return false;
    }
    const int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    temporary_.clear();
    return true;
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string& errorText, FileWriteOptions options) {
    AtomicFileWriter out(path, options);
    if (out.write(bytes) && out.commit()) return true;
    errorText = out.errorText();
    return false;
}

}  // namespace quillmar
