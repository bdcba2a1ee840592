// File extraction: the bytes of one listed file as a C64 would load it, or for a GEOS
// file the GEOS transfer layout (directory entry and "PRG formatted GEOS file v1.0",
// the info block, and for record files the record table and the records, each record
// on a fresh 254-byte block).
#pragma once

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"

namespace quillmar::cbm {

inline constexpr char kGeosTransferSignature[] = "PRG formatted GEOS file v1.0";
inline constexpr int kSequentialBlockStop = 400;
inline constexpr int kRecordBlockStop = 600;

// The file of the given entry. An empty result for a file with no readable data.
std::vector<std::uint8_t> extractFile(const DiskImage& image, const DirectoryEntry& entry);
// The same into out, reusing its storage.
void extractFile(const DiskImage& image, const DirectoryEntry& entry, std::vector<std::uint8_t>& out);
// The file listed under name (the last such entry); empty when no entry carries it.
std::vector<std::uint8_t> extractFile(const DiskImage& image, const DirectoryListing& listing,
                                      std::string_view name);
// The file listed from directory slot slot (ENUM); empty when none is.
std::vector<std::uint8_t> extractFileBySlot(const DiskImage& image, const DirectoryListing& listing, int slot);

// A disk's files together hold at most the disk's bytes; files that share blocks (a chain
// run into another) can make many times more. Extracting several files of one image stops
// before their total passes this many times the image's size.
inline constexpr std::size_t kMaxExtractedPerImageByte = 16;
inline std::uint64_t extractionCap(const DiskImage& image) noexcept {
    return std::uint64_t{kMaxExtractedPerImageByte} * image.imageSize();
}
// Why such a run stopped before file `index` (from 0) of `count`, which has the host name `name`.
std::string extractionCapReached(const std::string& name, std::size_t index, std::size_t count, std::uint64_t cap);

// True when the entry's extraction takes the record path (VLIR structure or a PHOTO SCRAP class).
bool usesRecordPath(const DirectoryEntry& entry) noexcept;

// The name an extracted entry gets on the host: "ENUM-name.ext", the name in host-safe
// characters (letters, digits, '-', '_', '.', ' ' kept; '/', '\\' and every other byte as
// "%XX"), never "." or ".." nor empty. The ENUM prefix makes every entry's file name unique
// within a listing. The extension is .prg/.seq/.usr/.rel/.del/.cbm, .cvt for GEOS entries.
std::string hostFileName(const DirectoryEntry& row);
// A GEOS convert file (.cvt, the transfer layout on a host's disk) read back: its directory
// entry with the class, as a listing gives them. The kind tag is set in `bytes` as extractFile
// sets it, so the file decodes as the same file extracted from a disk. Nothing when the bytes
// carry no "formatted GEOS file" signature or are too short for an info block.
std::optional<DirectoryEntry> readConvertFile(std::vector<std::uint8_t>& bytes);

}  // namespace quillmar::cbm
