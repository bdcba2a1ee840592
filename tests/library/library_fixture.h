// Shared by the collection tests: a folder per test, images written into it, and the
// library's contents in a form that compares whole.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "cbm/peer_tools.h"
#include "library/collection_builder.h"
#include "core/library/library.h"

namespace quillmar::library::testing {

namespace fs = std::filesystem;
using cbm::testing::freshDir;
using cbm::testing::writeFile;

inline void writeImage(const fs::path& path, const std::string& diskName, const std::vector<DiskFile>& files) {
    fs::create_directories(path.parent_path());
    writeFile(path, buildD64(diskName, "ID 2A", files));
}

inline DiskFile file(std::string name, std::size_t size, std::uint64_t variant, std::uint8_t type = 0x82) {
    return {std::move(name), fileBytes(size, variant), type};
}

// The value of a library call; without one the test fails with the failure's text.
template <class T>
T must(Result<T> result) {
    if (!result) throw std::runtime_error(failureText(result.failure()));
    return std::move(result).value();
}

inline Library openLibrary(const fs::path& path, Library::Mode mode = Library::Mode::Create) {
    return must(Library::open(path, mode));
}

// "path slot caption" for every file, in the library's order: two libraries hold the
// same collection when these are equal.
inline std::vector<std::string> everything(Library& library) {
    std::vector<std::string> out;
    for (const FoundFile& f : must(library.find("*")))
        out.push_back(f.imagePath + " " + std::to_string(f.slot) + " " + f.caption);
    for (const RecordedImage& image : must(library.images()))
        out.push_back(image.path + " " + image.kind + image.error + " " + std::to_string(image.files));
    return out;
}

}  // namespace quillmar::library::testing
