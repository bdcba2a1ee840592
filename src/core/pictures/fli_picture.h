// TFliPicL: multicolour FLI pictures (160 x 200 double-width pixels, a screen RAM per pixel
// line of a cell row), in the layouts of several FLI editors, chosen by Extension and load
// address, stored plainly or packed (forward with an escape byte, or backward for .flp).
#pragma once

#include "core/pictures/picture_decoder.h"

namespace quillmar::pictures {

class TFliPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TFliPicL", {}, 320, 200, ExtensionFromFile::LowerCased, 24000};
    static constexpr std::size_t kUnpackedAreaSize = 20000;

    TFliPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

}  // namespace quillmar::pictures
