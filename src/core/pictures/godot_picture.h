// TGodPicL: GoDot 4-bit pictures ("GOD0", 320 x 200) and clips ("GOD1", W x H tiles of
// 8 x 8 pixels). Every pixel is a luma rank of its own; the data are run-length packed and
// fill the tiles left to right, then top to bottom.
//
// The messages use the name "TGodPic". Width and Height change only with a recognised load;
// saving is not supported.
#pragma once

#include <cstdint>
#include <memory>

#include "core/pictures/picture_decoder.h"

namespace quillmar::pictures {

class TGodPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TGodPicL", "TGodPic", 320, 200, ExtensionFromFile::None, 200000};
    // Pixel values the decoder holds; a clip beyond 4001 tiles is cut after them.
    static constexpr std::size_t kValueAreaSize = 256064;

    TGodPicL();
    void LoadFromStream(MemoryStream& stream) override;
    void SaveToStream(MemoryStream& stream) override { Graphic::SaveToStream(stream); }

protected:
    void applyDefaultSize() override {}

private:
    void drawTiles(int tilesPerRow, std::size_t values);

    // Two pixel values per byte, high nibble first. Only the bytes a load unpacked are read,
    // so the area is never cleared.
    std::unique_ptr<std::uint8_t[]> unpacked_;
    bool drawn_ = false;
};

}  // namespace quillmar::pictures
