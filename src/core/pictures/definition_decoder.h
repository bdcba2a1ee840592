// The definition-driven decoder: C64 bitmap pictures whose layout comes from a definitions
// file instead of code.
//
// The hint's extension picks the definition (Definitions::definitionFor): where the bitmap,
// the screen RAM, the colour RAM and the background lie, whether and how the data are packed,
// whether the picture is hires or multicolour and how large it is.
//
// Offsets into the unpacked data U count as the definitions files write them: the bitmap at
// U[Bitmap1 - 2], screen RAM U[VRAm1 - 2 + cell], colour RAM U[CRAm - 2 + cell], background
// U[BRAm1 - 1] (with a load address) or U[BRAm1 + 1]; file positions ("PackByteNum",
// "PackOffset", "PixOffsetX/Y") count from 1. Anything outside the data reads as 0.
//
// Colour 0 is drawn as RGB 010101, so that undrawn parts (000000) stay apart. A file the
// definition refuses (length, load address) is black at the definition's size; with no
// definition for the extension there is nothing to draw.
#pragma once

#include <array>
#include <string_view>

#include "core/pictures/decoder.h"

namespace quillmar::pictures {

inline constexpr std::size_t kDefinitionFileArea = 48000;
inline constexpr std::size_t kDefinitionUnpackedArea = 24000;
// The extensions the thumbnail detection derives for definition-driven files.
inline constexpr std::array<std::string_view, 17> kDefinitionExtensions{
    ".koa", ".pmg", ".art", ".ish", ".hed", ".a64", ".dd", ".jj", ".gg",
    ".ism", ".cdu", ".pi",  ".gcd", ".fgs", ".ocp", ".gig", ".gih"};

bool sniffDefinition(Bytes file, const FormatHint& hint);
std::optional<Picture> decodeDefinition(Bytes file, const FormatHint& hint, const Definitions& definitions,
                                        DecodeScratch& scratch);

}  // namespace quillmar::pictures
