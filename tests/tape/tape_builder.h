// Builds T64 tapes in memory: the header, a directory of entries, and the data placed where
// each entry says.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace quillmar::tape::testing {

// Members are filled by position in the tests' brace lists, so their order matters.
struct TapeEntry {
    std::uint8_t type = 1;
    std::uint16_t start = 0x0801, end = 0;  // end 0: start + data size
    std::string name;                       // padded with spaces to 16
    std::vector<std::uint8_t> data;
    // With an offset set, makeT64 writes it as it stands and leaves data out of the tape, which
    // lets a test point outside the file.
    std::uint32_t offset = 0;               // 0: right after the previous entry's data
};

// Stores the low byte first, so 0x0801 becomes 01 08. Bits above the sixteenth are dropped.
inline void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

inline std::vector<std::uint8_t> makeT64(const std::vector<TapeEntry>& entries, std::size_t declaredEntries,
                                         const std::string& title = "TEST TAPE") {
    // The larger count sizes the directory: three entries with five declared give 64 + 5 * 32 =
    // 224 bytes, the last two slots all zero.
    const std::size_t slotCount = std::max(entries.size(), declaredEntries);
    std::vector<std::uint8_t> tape(64 + 32 * slotCount, 0);
    std::memcpy(tape.data(), "C64 tape image file", 19);
    put16(tape, 32, 0x0101);
    put16(tape, 34, static_cast<unsigned>(declaredEntries));
    put16(tape, 36, static_cast<unsigned>(entries.size()));
    std::memset(tape.data() + 40, ' ', 24);
    std::memcpy(tape.data() + 40, title.data(), std::min<std::size_t>(title.size(), 24));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TapeEntry& e = entries[i];
        const std::size_t at = 64 + 32 * i;
        // Read before the data is appended, so the tape's present end is where this entry's data
        // will start.
        const std::uint32_t offset = e.offset ? e.offset : static_cast<std::uint32_t>(tape.size());
        tape[at] = e.type;
        tape[at + 1] = 0x82;
        put16(tape, at + 2, e.start);
        // The end address is exclusive: 300 bytes from 0x0801 end at 0x092D.
        put16(tape, at + 4, e.end ? e.end : static_cast<unsigned>(e.start + e.data.size()));
        put16(tape, at + 8, offset & 0xFFFF);
        put16(tape, at + 10, offset >> 16);
        std::memset(tape.data() + at + 16, ' ', 16);
        std::memcpy(tape.data() + at + 16, e.name.data(), std::min<std::size_t>(e.name.size(), 16));
        // Growing the vector can move its memory, so slots are reached by index, never through a
        // kept pointer.
        if (!e.offset) tape.insert(tape.end(), e.data.begin(), e.data.end());
    }
    return tape;
}

}  // namespace quillmar::tape::testing
