// MCI: multicolour interlace pictures, two ordinary multicolour bitmaps shown alternately,
// drawn as their blend. Families by extension: True Paint (".mci", plain or packed by its
// multi-code packer), Drazlace (".drl" plain, ".dlp" packed) and IBM (".ibm", two bitmaps in
// fixed grey shades); without one of them, the family whose load address the file carries.
#pragma once

#include <span>

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kMciFileArea = 24000;
inline constexpr std::size_t kMciUnpackedArea = 20064;

bool sniffMci(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeMci(Bytes file, const FormatHint& hint, const Definitions&, DecodeScratch& scratch);

// True Paint's packer: nine codes and four fill values stored in the file's header.
// Unpacks file[274 ..] into `out` until `outputLimit` bytes stand there (the item under way
// written whole, clipped to `out`).
void unpackTruePaint(Bytes file, std::span<std::uint8_t> out, std::size_t outputLimit);

}  // namespace quillmar::pictures
