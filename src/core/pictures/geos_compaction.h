// The two GEOS bitmap packings.
//
// geoPaint strips: control 1..63 copies that many bytes, 65..127 repeats the following 8-byte
// pattern (control - 64) times, 129..255 repeats the next byte (control - 128) times; 0, 64
// and 128 are lone control bytes.
//
// Bitmap compaction (photo albums, photo scraps, geoWrite pictures): control 1..127 repeats
// the next byte, 129..220 copies (control - 128) bytes, 221..255 takes a repeat count and then
// (control - 220) bytes of compacted data that are expanded that many times; 0 and 128 consume
// themselves and the next byte.
//
// Both read through a window that answers a fixed fill byte outside its data (the buffer a
// record was gathered into), take control bytes only before controlEnd, and stop writing at the
// end of the output: nothing is ever read or written outside the spans.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillmar::pictures {

struct GeosSource {
    std::span<const std::uint8_t> data{};
    std::size_t begin = 0;       // first control byte
    std::size_t controlEnd = 0;  // control bytes are read only before this position
    std::uint8_t fill = 0;       // the value of bytes outside data
};

// Both return the number of bytes written into out.
std::size_t unpackGeoPaintStrip(const GeosSource& source, std::span<std::uint8_t> out);
std::size_t unpackGeosBitmap(const GeosSource& source, std::span<std::uint8_t> out);

}  // namespace quillmar::pictures
