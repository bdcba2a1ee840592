// What the collection index records of one disk image: the image's facts and one plain
// row per listed file. This is the index's only window onto the disk engine; everything
// else in the library speaks of these structs.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/common/content_hash.h"
#include "core/common/failure.h"

namespace quillmar::library {

struct ScannedFile {
    int slot = 0;             // directory slot, counted over the whole chain from 1
    std::string rawName;      // the 16 name bytes as the slot holds them, padding included
    std::string caption;      // the name as listed: padding and control bytes dropped
    std::string search;       // searchForm(caption)
    std::uint8_t type = 0;    // the slot's type byte (locked and closed bits included)
    std::uint8_t geosType = 0;  // 0 for a file that is no GEOS file
    int blocks = 0;           // as the directory states it
    std::optional<std::uint16_t> loadAddress;  // the first two bytes of a plain file's data
    std::uint64_t size = 0;   // bytes the file extracts to
    std::uint64_t hash = 0;   // of those bytes
};

struct ScannedImage {
    std::uint64_t hash = 0;   // of the whole file's bytes
    std::optional<Failure> failure;  // why the image could not be read (its path the file's)
    std::string kind;         // "D64", "D71 (error bytes)" ...
    std::string diskName;     // 16 header bytes, raw
    std::string diskId;       // 5 header bytes, raw
    std::string diskSearch;   // searchForm of the disk name
    std::optional<int> freeBlocks;  // none when the image's map is partly unknown
    std::vector<ScannedFile> files;
};

// Bytes of an image file. A size that matches no image kind gives an error.
ScannedImage scanImageBytes(std::span<const std::uint8_t> bytes);
// Reads a regular file (never blocking, capped at the largest image) and scans it.
ScannedImage scanImageFile(const std::filesystem::path& path);

// The form names are searched in: padding and control bytes dropped, the C64's two letter cases made one (in the lower-case
// set the shifted letters 0xC1-0xDA and their copies 0x61-0x7A are the capitals of
// 0x41-0x5A), then the text as a terminal shows it, in lower case.
std::string searchForm(std::string_view raw);

// Whether the type byte is one a listing shows as this name ("PRG", "SEQ" ...); the name
// is compared without regard to case. nullopt for a name no listing shows.
std::optional<std::uint8_t> fileTypeCode(std::string_view name) noexcept;
// "PRG", ">PRG" (locked) ... as a listing shows it.
std::string fileTypeName(std::uint8_t typeByte);

}  // namespace quillmar::library
