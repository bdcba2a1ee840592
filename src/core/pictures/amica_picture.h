// TAmicaPicL: Amica Paint pictures, run-length packed multicolour bitmaps loaded at $4000.
//
// The stream is read into one 24064-byte area; the packed data unpack to offset 12000 of
// the same area (bitmap, screen RAM, colour RAM, background: the C64 memory from $4000).
// Saving writes the first 12000 bytes of the area, i.e. the file as read.
#pragma once

#include <cstdint>

#include "core/pictures/picture_decoder.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

class TAmicaPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TAmicaPicL", {}, 320, 200, ExtensionFromFile::None, 24064};
    static constexpr std::size_t kUnpackedOffset = 12000;
    // Files of this many bytes or more are not Amica pictures.
    static constexpr std::size_t kFileLimit = 10300;

    TAmicaPicL();
    void LoadFromStream(MemoryStream& stream) override;
    void SaveToStream(MemoryStream& stream) override;

private:
    std::uint8_t background_ = 0;  // kept from the last decoded picture
    Plane bits_;
    Plane codes_;
};

}  // namespace quillmar::pictures
