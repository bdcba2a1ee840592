// The rows a tape image or a single program file lists: one program per row, as a disk's
// directory would list it (name bytes, load address, size and the blocks it would take).
//
// Names stay raw C64 bytes, padding dropped; showing them is the caller's business.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillmar::tape {

// Data bytes a chained disk block carries.
inline constexpr std::size_t kBlockDataSize = 254;
// A program loads into at most the whole 64 KiB address space, after its load address.
inline constexpr std::size_t kMaxProgramSize = 2 + 0x10000;

struct ProgramRow {
    std::string name;               // raw C64 bytes, at most 16, padding dropped
    std::uint16_t loadAddress = 0;
    std::size_t size = 0;           // bytes as a C64 loads them: load address, then the data
    int blocks = 0;                 // 254-byte blocks the file takes on a disk
    int number = 0;                 // 1-based: the tape's directory entry; 1 for a program file
    std::size_t dataOffset = 0;     // tapes: where the data after the load address starts
};

struct ProgramListing {
    std::string title;  // the tape's name, or the program's name
    std::vector<ProgramRow> rows;
};

// Blocks a file of size bytes takes on a disk (0 for an empty file).
int blocksForSize(std::size_t size) noexcept;

// A name field without the padding at its end (0x00, 0x20 or 0xA0).
std::string trimNameField(std::string_view field);

// A host file name's stem as the C64 would type it: letters in the C64's upper case,
// printable characters up to '_' as themselves, anything else as '?'; at most 16 bytes.
std::string c64NameFromFileName(std::string_view stem);

}  // namespace quillmar::tape
