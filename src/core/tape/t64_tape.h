// T64 tape images: a 64-byte header, a directory of 32-byte entries, then the programs'
// data. Each used entry lists as a program row; its bytes come out as a program file
// (load address, then the data), the form a disk would hold it in.
//
// The directory is not trusted. Entries whose data lies outside the file are left out. The
// size comes from the entry's start and end addresses only when the data is really there:
// widespread converters wrote a wrong end address (often $C3C6 for every entry), so a size
// the file cannot hold, or that $C3C6 gives, is taken from where the next entry's data
// starts (or from the end of the file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/common/byte_reader.h"
#include "core/common/failure.h"
#include "core/tape/program_listing.h"

namespace quillmar::tape {

inline constexpr std::size_t kT64HeaderSize = 64;
inline constexpr std::size_t kT64EntrySize = 32;
// Real tapes are a few hundred kilobytes; this leaves room for the largest directory a
// header can declare.
inline constexpr std::size_t kT64ReadCap = 4u << 20;

// The tape's name and one row per used entry, in directory order. Malformed ("T64: 40
// bytes, shorter than its 64-byte header", ...) when the bytes are no tape.
Result<ProgramListing> readT64Directory(Bytes tape);

// The program of a row readT64Directory listed from this tape, load address first;
// malformed when the row's data does not lie in the tape.
Result<std::vector<std::uint8_t>> extractT64Entry(Bytes tape, const ProgramRow& row);

}  // namespace quillmar::tape
