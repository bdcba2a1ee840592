// The GEOS transfer layout: how a GEOS file leaves a disk image as one byte stream, the
// layout of GEOS convert files. The extraction writes it; the GEOS picture decoder reads it.
#pragma once

#include <cstddef>

namespace quillmar::cbm::geos_layout {

inline constexpr std::size_t kBlockData = 254;          // data bytes of one block
inline constexpr std::size_t kSignatureOffset = 30;     // "PRG formatted GEOS file v1.0"
inline constexpr std::size_t kInfoOffset = 254;         // the info block's data bytes
// A record file's table of (block count, bytes in the last block) pairs; a sequential
// file's data starts here instead.
inline constexpr std::size_t kRecordTableOffset = 508;
inline constexpr std::size_t kFirstRecordBlock = 3;     // records follow block by block
inline constexpr std::size_t kFirstRecordOffset = kFirstRecordBlock * kBlockData;
// The first letters of the class name, where the kind tag ("pnt", "pho", ...) is written,
// and the class's version digit.
inline constexpr std::size_t kClassTagOffset = kInfoOffset + 77 - 2;
inline constexpr std::size_t kClassVersionOffset = kClassTagOffset + 13;

}  // namespace quillmar::cbm::geos_layout
