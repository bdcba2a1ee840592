// TAfliPicL: hires FLI (AFLI) pictures, 320 x 200 single pixels with a screen RAM per pixel
// line of a cell row, in the HFC and AFL layouts, plain or packed.
//
// TBfliPicL: BFLI pictures, a multicolour FLI picture 400 rows high, stored plainly as the
// C64 memory from 3BFF to BFFF; the lower half is stored rotated by 24 cells.
#pragma once

#include "core/pictures/picture_decoder.h"

namespace quillmar::pictures {

class TAfliPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TAfliPicL", {}, 320, 200, ExtensionFromFile::LowerCased, 24000};
    static constexpr std::size_t kUnpackedAreaSize = 20000;

    TAfliPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

class TBfliPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TBfliPicL", {}, 320, 400, ExtensionFromFile::LowerCased, 34000};
    static constexpr std::size_t kCopyAreaSize = 34000;
    static constexpr std::size_t kFileLength = 33795;

    TBfliPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

}  // namespace quillmar::pictures
