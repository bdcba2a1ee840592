/*
 * Lists the programs of a T64 tape image and cuts a single one out as program file bytes. Listing
 * takes two passes: the first reads the directory and derives sizes from the entries' addresses,
 * the second corrects those sizes by where the data lies, which needs all the offsets to be known.
 * Extraction works from a row alone and does not read the directory again, so the row has to come
 * from the same tape.
 */
#include "core/tape/t64_tape.h"

#include <algorithm>
#include <string_view>

namespace quillmar::tape {

namespace {
constexpr std::size_t kMaxEntriesOffset = 34;
constexpr std::size_t kTapeNameOffset = 40;
constexpr std::size_t kTapeNameLength = 24;
constexpr std::size_t kEntryNameOffset = 16;
constexpr std::uint8_t kFreeEntry = 0;
constexpr std::uint16_t kBrokenEndAddress = 0xC3C6;

std::string_view chars(Bytes bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

Result<ProgramListing> readT64Directory(Bytes tape) {
    if (tape.size() < kT64HeaderSize)
        return failure(FailureKind::malformed, "T64: " + std::to_string(tape.size()) + " bytes, shorter than its " +
                                                   std::to_string(kT64HeaderSize) + "-byte header");
    ByteReader reader(tape);
    if (chars(reader.bytes(3)) != "C64") return failure(FailureKind::malformed, "T64: no \"C64\" tape signature at the start");
    ProgramListing listing;
    std::vector<ProgramRow>& entries = listing.rows;
    reader.seek(kMaxEntriesOffset);
    // Some tapes declare no entries and still carry one.
    const std::size_t declared = std::max<std::size_t>(reader.u16le(), 1);
    // Whole entries the file has room for: 100 bytes hold (100 - 64) / 32 = 1. Taking the smaller
    // count keeps the reads below inside the tape; a bare header lists no rows.
    const std::size_t fitting = (tape.size() - kT64HeaderSize) / kT64EntrySize;
    const std::size_t count = std::min(declared, fitting);
    reader.seek(kTapeNameOffset);
    listing.title = trimNameField(chars(reader.bytes(kTapeNameLength)));

    for (std::size_t i = 0; i < count; ++i) {
        reader.seek(kT64HeaderSize + i * kT64EntrySize);
        const std::uint8_t type = reader.u8();
        reader.skip(1);  // the C64 file type: tapes fill it in too carelessly to trust
        const std::uint16_t start = reader.u16le();
        const std::uint16_t end = reader.u16le();
        reader.skip(2);
        const std::uint32_t offset = reader.u16le() | (static_cast<std::uint32_t>(reader.u16le()) << 16);
        reader.seek(kT64HeaderSize + i * kT64EntrySize + kEntryNameOffset);
        const std::string name = trimNameField(chars(reader.bytes(16)));
        // Skipped entries still use up their number: when entry 1 is free, the next row is number
        // 2. An offset below the tape size also keeps limit - dataOffset from wrapping in the
        // second pass.
        if (type == kFreeEntry || offset >= tape.size()) continue;

        ProgramRow e;
        e.name = name;
        e.loadAddress = start;
        e.number = static_cast<int>(i) + 1;
        e.dataOffset = offset;
        // An end address of 0 is the top of memory ($10000), the end being exclusive.
        const std::size_t top = end == 0 ? 0x10000 : end;
        // 0 marks a size the addresses cannot give, for the second pass to fill in. $0801 to $1000
        // gives 0x7FF bytes.
        e.size = top > start && end != kBrokenEndAddress ? top - start : 0;  // data only, for now
        entries.push_back(e);
    }
    // The data an entry can really have ends where the next entry's data starts.
    std::vector<std::size_t> starts;
    for (const ProgramRow& e : entries) starts.push_back(e.dataOffset);
    std::sort(starts.begin(), starts.end());
    for (ProgramRow& e : entries) {
        // upper_bound steps over equal offsets, so entries that share their data do not cut each
        // other to nothing: with offsets 1024, 1024 and 3072, the first two may each have 2048
        // bytes.
        const auto next = std::upper_bound(starts.begin(), starts.end(), e.dataOffset);
        const std::size_t limit = next == starts.end() ? tape.size() : *next;
        // The data must also end by the top of memory: a program loading at $C000 can have at most
        // 0x4000 bytes.
        const std::size_t available = std::min(limit - e.dataOffset, std::size_t{0x10000} - e.loadAddress);
        if (e.size == 0 || e.size > available) e.size = available;
        e.size += 2;  // the load address a program file starts with
        e.blocks = blocksForSize(e.size);
    }
    return listing;
}

Result<std::vector<std::uint8_t>> extractT64Entry(Bytes tape, const ProgramRow& row) {
    // The order matters: the first two tests make sure that neither unsigned subtraction in the
    // third can wrap.
    if (row.size < 2 || row.dataOffset > tape.size() || row.size - 2 > tape.size() - row.dataOffset)
        return failure(FailureKind::malformed, "T64: entry " + std::to_string(row.number) + " has no data in this tape");
    const Bytes data = tape.subspan(row.dataOffset, row.size - 2);
    std::vector<std::uint8_t> program(2 + data.size());
    // Low byte first, as a program file stores it: $0801 becomes 01 08.
    program[0] = static_cast<std::uint8_t>(row.loadAddress & 0xFF);
    program[1] = static_cast<std::uint8_t>(row.loadAddress >> 8);
    std::copy(data.begin(), data.end(), program.begin() + 2);
    return program;
}

}  // namespace quillmar::tape
