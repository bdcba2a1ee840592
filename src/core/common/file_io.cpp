#include "core/common/file_io.h"

#include <fcntl.h>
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
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > maxBytes)
        return fail(FileReadError::TooLarge, "larger than " + std::to_string(maxBytes) + " bytes");

    // One byte more than the size, to see the end in one read; a file that grows while we
    // read is still held to the cap.
    result.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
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

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                         std::string& errorText, FileWriteOptions options) {
    std::filesystem::path target = path;
    if (options.followSymlink) {
        std::error_code ec;
        // A link's target may itself not exist yet; weakly_canonical resolves what does.
        if (std::filesystem::is_symlink(path, ec)) {
            const auto resolved = std::filesystem::weakly_canonical(path, ec);
            if (ec) {
                errorText = ec.message();
                return false;
            }
            target = resolved;
        }
    }
    mode_t mode = 0666;
    bool fixedMode = false;
    if (options.keepMode) {
        struct stat st {};
        if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            mode = st.st_mode & 07777;
            fixedMode = true;
        }
    }

    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    std::mt19937_64 random{std::random_device{}()};
    std::filesystem::path temporary;
    Descriptor out;
    for (int attempt = 0; attempt < 32 && out.fd < 0; ++attempt) {
        temporary = folder / ("." + target.filename().string() + "." + std::to_string(random() % 1000000000) + ".tmp");
        out.fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (out.fd < 0 && errno != EEXIST) break;
    }
    if (out.fd < 0) {
        errorText = errnoText(errno);
        return false;
    }
    const auto discard = [&](int error) {
        errorText = errnoText(error);
        ::close(out.fd);
        out.fd = -1;
        ::unlink(temporary.c_str());
        return false;
    };
    // The umask applies at creation; a kept mode is the old file's exactly.
    if (fixedMode && ::fchmod(out.fd, mode) != 0) return discard(errno);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return discard(errno);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(out.fd) != 0 && errno != EINVAL) return discard(errno);
    const int closed = ::close(out.fd);
    out.fd = -1;
    if (closed != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errorText = errnoText(error);
        return false;
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        errorText = errnoText(error);
        return false;
    }
    return true;
}

}  // namespace quillmar
