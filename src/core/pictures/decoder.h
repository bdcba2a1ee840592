// The one contract every picture decoder keeps, and the pieces it is given.
//
// A decoder is a pair of functions: `sniff` recognises the file (load address, signature,
// length, as the family tells its files) and `decode` turns the bytes into a picture. For a
// file it does not recognise, `decode` answers the family's blank (black, of the family's
// size); nothing means there is nothing to draw at all (a layout of no size, a GEOS file
// without a picture). Decoders never fail on bad bytes: they read past the end as zero and
// never write outside their areas. The one exception is a definition whose numbers cannot
// be read (ConversionError), which the caller reports.
//
// Decoders hold no state between calls: the layout variant comes in the hint, the format
// definitions in `Definitions`, the work memory in the caller's scratch.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "core/pictures/decode_scratch.h"
#include "core/pictures/definitions.h"
#include "core/pictures/picture.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

struct FormatHint {
    // The file-name extension with its dot (".fli", ".drl"), compared without regard to
    // case; it picks a layout variant, or for the definition-driven decoder the definition.
    std::string_view extension;

    bool is(std::string_view ext) const noexcept;
};

using SniffFunction = bool (*)(Bytes file, const FormatHint& hint);
using DecodeFunction = std::optional<Picture> (*)(Bytes file, const FormatHint& hint, const Definitions& definitions,
                                                  DecodeScratch& scratch);

// The first `area` bytes of a file: a family reads no further, however long the file is.
inline Bytes fileArea(Bytes file, std::size_t area) noexcept { return file.first(std::min(file.size(), area)); }

// Load address: file bytes 0 and 1, low byte first (0 for a shorter file).
inline std::uint16_t loadAddressOf(Bytes file) noexcept {
    return static_cast<std::uint16_t>(file.size() >= 2 ? file[0] | file[1] << 8 : 0);
}


}  // namespace quillmar::pictures
