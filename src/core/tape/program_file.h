// Single program files: a .prg holds what a C64 loads (load address, then the data); a
// PC64 .p00 puts a 26-byte header before it: "C64File", a zero, the 16-byte C64 name
// (zero-padded) and two bytes. Each lists as one row, named by the P00 header or, for a
// .prg, by its host file name.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/common/byte_reader.h"
#include "core/common/failure.h"
#include "core/tape/program_listing.h"

namespace quillmar::tape {

inline constexpr std::size_t kP00HeaderSize = 26;
inline constexpr std::size_t kPrgReadCap = kMaxProgramSize;
inline constexpr std::size_t kP00ReadCap = kP00HeaderSize + kMaxProgramSize;

// fileStem is the host file name without its extension. Malformed when the file is too
// short to hold a load address.
Result<ProgramListing> readPrgFile(Bytes file, std::string_view fileStem);

// Malformed when the header is missing or no load address follows it. An empty name in the
// header falls back to fileStem.
Result<ProgramListing> readP00File(Bytes file, std::string_view fileStem);

// The program a .p00 carries (its bytes after the header); empty when it has no header.
Bytes p00Program(Bytes file) noexcept;

}  // namespace quillmar::tape
