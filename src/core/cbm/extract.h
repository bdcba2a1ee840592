// File extraction: the bytes of one listed file as a C64 would load it, or for a GEOS
// file the GEOS transfer layout (directory entry and "PRG formatted GEOS file v1.0",
// the info block, and for record files the record table and the records, each record
// on a fresh 254-byte block).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/cbm/directory.h"
#include "core/cbm/disk_image.h"

namespace quillmar::cbm {

inline constexpr char kGeosTransferSignature[] = "PRG formatted GEOS file v1.0";
inline constexpr int kSequentialBlockStop = 400;
inline constexpr int kRecordBlockStop = 600;

// The file of the given row. An empty result for a file with no readable data.
std::vector<std::uint8_t> ExtractFile(const DiskImage& image, const DirectoryRow& row);
// The file whose caption is name (the last such row); empty when no row carries it.
std::vector<std::uint8_t> ExtractFile(const DiskImage& image, const DirectoryListing& listing,
                                      std::string_view name);
// The file listed from directory slot slotNumber (ENUM); empty when none is.
std::vector<std::uint8_t> ExtractFileBySlot(const DiskImage& image, const DirectoryListing& listing,
                                            int slotNumber);

// True when the row's extraction takes the record path (VLIR structure or a PHOTO SCRAP class).
bool usesRecordPath(const DirectoryRow& row) noexcept;

}  // namespace quillmar::cbm
