/*
 * Finds the run-time data folder: one set by the program comes first, then the environment
 * variable, then a path relative to the executable. The mutex guards the set folder, where an
 * empty path means none.
 */
#include "core/common/data_folder.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace quillmar {
namespace {

std::mutex folderMutex;
std::filesystem::path overrideFolder;

}  // namespace

std::filesystem::path executableFolder() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When the link can't be read, the working directory stands in.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path dataFolder() {
    {
        std::lock_guard lock(folderMutex);
        if (!overrideFolder.empty()) return overrideFolder;
    }
    if (const char* env = std::getenv("QUILLMAR_DATA_DIR"); env && *env) return env;
    return (executableFolder() / ".." / "share" / "quillmar").lexically_normal();
}

void setDataFolder(std::filesystem::path folder) {
    std::lock_guard lock(folderMutex);
    overrideFolder = std::move(folder);
}

}  // namespace quillmar
