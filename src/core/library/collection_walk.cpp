/*
 * Walks a folder tree depth first and appends images and failures to the caller's WalkResult. Each
 * folder is read to its end through one descriptor while its subfolders are set aside; the
 * recursion starts once that descriptor is closed, so a deep tree does not pile up open ones. A
 * failure is recorded and the walk goes on elsewhere. The set of entered folders lasts for one
 * walkCollection call, so overlapping roots walked by separate calls append the same images again.
 */
#include "core/library/collection_walk.h"

#include "core/sources/source_kind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <utility>

namespace quillmar::library {
namespace {

// Nanoseconds since the epoch: 2 s and 5 ns give 2'000'000'005. The cast comes first so that the
// product is computed in 64 bits.
std::int64_t mtimeOf(const struct stat& st) {
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

class Walker {
public:
    Walker(WalkResult& out, const std::function<bool()>& stop) : out_(out), stop_(stop) {}

    void walk(const std::string& folder) {
        // Asked once per folder, so a folder already begun is listed to its end. An empty function
        // means no stopping.
        if (stop_ && stop_()) return;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) {
            out_.unreadableFolders.emplace_back(folder, std::strerror(errno));
            return;
        }
        struct stat st {};
        // Taken from the open descriptor, so the identity noted is that of the folder being read,
        // whatever its path names by now.
        if (::fstat(fd, &st) != 0 || !entered_.insert({st.st_dev, st.st_ino}).second) {
            ::close(fd);
            return;
        }
        // Read permission without search permission lists the names but hides every file's
        // size and time: nothing in it can be checked.
        if (struct stat self {}; ::fstatat(fd, ".", &self, 0) != 0) {
            out_.unreadableFolders.emplace_back(folder, std::string("can be listed but not entered (") +
                                                            std::strerror(errno) + "); what it holds is kept");
            ::close(fd);
            return;
        }
        // On success dir owns fd and closedir closes it; only the failure path closes fd itself.
        DIR* dir = ::fdopendir(fd);
        if (!dir) {
            out_.unreadableFolders.emplace_back(folder, std::strerror(errno));
            ::close(fd);
            return;
        }
        std::vector<std::string> subfolders;
        // Keeps "/" from becoming "//". back() needs a non-empty folder, which holds here because
        // open fails on an empty path.
        const std::string prefix = folder.back() == '/' ? folder : folder + '/';
        int readError = 0;
        for (;;) {
            // readdir returns null both at the end and on an error; only errno tells them apart,
            // and the fstatat below may have left it set.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                readError = errno;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            const bool image = isImageFileName(name);
            // Only folders and images need a stat; d_type says which when the file system tells.
            if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK && entry->d_type != DT_DIR &&
                !(image && entry->d_type == DT_REG))
                continue;
            // Flag 0 follows links, so a linked image is recorded under the link's path with its
            // target's size and time.
            struct stat target {};
            if (::fstatat(::dirfd(dir), entry->d_name, &target, 0) != 0) {
                // A dangling link or a link loop holds nothing; anything else is unknown, not gone.
                if (errno != ENOENT && errno != ELOOP && errno != ENOTDIR)
                    out_.unreadableFolders.emplace_back(prefix + std::string(name), std::strerror(errno));
                continue;
            }
            if (S_ISDIR(target.st_mode)) {
                subfolders.push_back(prefix + std::string(name));
            } else if (image && S_ISREG(target.st_mode)) {
                out_.images.push_back({prefix + std::string(name), static_cast<std::int64_t>(target.st_size),
                                       mtimeOf(target)});
            }
        }
        ::closedir(dir);
        if (readError) out_.unreadableFolders.emplace_back(folder, std::strerror(readError));
        for (const std::string& sub : subfolders) walk(sub);
    }

private:
    WalkResult& out_;
    const std::function<bool()>& stop_;
    // Device and inode together, since inode numbers repeat across file systems.
    std::set<std::pair<dev_t, ino_t>> entered_;
};

}  // namespace

bool isImageFileName(std::string_view fileName) noexcept {
    // Disk images and the archives they come in; tapes and program files have no disk.
    return sources::yieldsDiskImage(sources::sourceKindOfName(fileName));
}

// Paths are built onto root as given, so a relative root yields relative paths.
void walkCollection(const std::string& root, WalkResult& out, const std::function<bool()>& stop) {
    Walker(out, stop).walk(root);
}

}  // namespace quillmar::library
