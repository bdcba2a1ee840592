// Finding the disk images of a collection: a walk over folders that follows symbolic
// links but never into a folder it has already entered (so a link loop ends), and never
// opens anything but folders; files are only stat()ed, so a FIFO cannot block it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::library {

// Whether a file of this name is indexed: a disk image or an archive holding one, in any
// letter case.
// The one place that decides it.
bool isImageFileName(std::string_view fileName) noexcept;

struct FoundImage {
    std::string path;  // bytes as the file system has them
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
};

struct WalkResult {
    std::vector<FoundImage> images;
    // Folders (and names in a folder) that could not be read, with the reason; what they
    // hold is unknown, not gone.
    std::vector<std::pair<std::string, std::string>> unreadableFolders;
};

// Walks root (a folder) and appends what it finds. Stops early when stop() says so.
void walkCollection(const std::string& root, WalkResult& out, const std::function<bool()>& stop);

}  // namespace quillmar::library
