// Interlaced FLI pictures: two FLI frames a C64 shows alternately, drawn here as the blend
// of both (MixTable of the two frames' luma ranks).
//
// TIfliPicL: multicolour, Gunpaint and Funpaint II layouts (chosen by Extension).
// TEciPicL: hires ("ECI"), plain or packed.
//
// FliBugMode: 1 (TIfliPicL only) paints the screen colours of the three leftmost cell
// columns brown, as a C64 shows them; 2 draws output pixels 0..23 black; other values
// leave those columns alone.
#pragma once

#include "core/pictures/picture_decoder.h"

namespace quillmar::pictures {

class TIfliPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TIfliPicL", {}, 320, 200, ExtensionFromFile::AsIs, 35000};
    static constexpr std::size_t kUnpackedAreaSize = 35000;

    std::uint8_t FliBugMode = 1;
    bool ShiftSecondFrame = false;

    TIfliPicL();
    void LoadFromStream(MemoryStream& stream) override;
    // This family draws nothing, keeps its size and has nothing to save.
    void Draw(Canvas&, const Rect&) const override {}
    void SetWidth(int) override {}
    void SetHeight(int) override {}

protected:
    void applyDefaultSize() override {}
};

class TEciPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TEciPicL", {}, 320, 200, ExtensionFromFile::LowerCased, 33000};
    static constexpr std::size_t kUnpackedAreaSize = 33000;
    static constexpr std::size_t kPlainLength = 32770;

    std::uint8_t FliBugMode = 1;

    TEciPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

}  // namespace quillmar::pictures
