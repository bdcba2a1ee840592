// TMciPicL: multicolour interlace pictures, two ordinary multicolour bitmaps shown
// alternately, drawn as their blend. Families by Extension: True Paint (".mci", plain or
// packed by its multi-code packer), Drazlace (".drl" plain, ".dlp" packed) and IBM (".ibm",
// two bitmaps in fixed grey shades).
#pragma once

#include <span>

#include "core/pictures/picture_decoder.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

class TMciPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TMciPicL", {}, 320, 200, ExtensionFromFile::LowerCased, 24000};
    static constexpr std::size_t kUnpackedAreaSize = 20064;

    bool ShiftSecondFrame = false;

    TMciPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

// True Paint's packer: nine codes and four fill values stored in the file's header.
// Unpacks file[274 ..] into `out` until `outputLimit` bytes stand there (the item under way
// written whole, clipped to `out`).
void unpackTruePaint(Bytes file, std::span<std::uint8_t> out, std::size_t outputLimit);

}  // namespace quillmar::pictures
