// G64 and G71 files from arbitrary bytes. The input is used twice: as a whole file (the
// tables, offsets and lengths), and as the bit stream that tracks 1 and 18 of a well-formed
// file share, so the sync search, headers, data blocks and checksums see hostile bits
// (the first byte picks one side or two, and the speed entry of track 18, which may be a
// map's offset). Each image loaded goes through the listing, extraction and block map.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/cbm/gcr_image.h"
#include "exercise_image.h"

namespace {
using namespace quillmar::cbm;
using quillmar::cbm::fuzzing::exerciseBytes;

void put32(std::vector<std::uint8_t>& file, std::size_t at, std::size_t value) {
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    exerciseBytes({data, size});
    if (size < 1) return 0;

    const bool twoSides = (data[0] & 1) != 0;
    const std::size_t entries = (twoSides ? 2u : 1u) * kG64TrackEntries;
    const std::size_t length = std::min(size - 1, kMaxGcrTrackBytes);
    const std::size_t at = gcrTablesSize(entries);
    std::vector<std::uint8_t> file(at + 2 + length, 0);
    std::memcpy(file.data(), twoSides ? "GCR-1571" : "GCR-1541", kGcrSignatureSize);
    file[9] = static_cast<std::uint8_t>(entries);
    file[10] = kMaxGcrTrackBytes & 0xFF;
    file[11] = kMaxGcrTrackBytes >> 8;
    for (const std::size_t track : {1u, 18u}) {
        put32(file, 12 + 4 * 2 * (track - 1), at);
        put32(file, 12 + 4 * entries + 4 * 2 * (track - 1), data[0] >> 1);
    }
    file[at] = static_cast<std::uint8_t>(length & 0xFF);
    file[at + 1] = static_cast<std::uint8_t>(length >> 8);
    std::memcpy(file.data() + at + 2, data + 1, length);
    exerciseBytes(file);
    return 0;
}
