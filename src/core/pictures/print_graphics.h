// The one-bit graphics of C64 print and publishing programs: Printfox (TPFoxPicL), FGM
// (TFgmPicL), Print Shop (TPShopPicL), Print Master (TPMasterPicL) and Newsroom (TNewsPicL).
//
// Each load makes a new Dib and Bitmap of the picture's own size, filled from a grid of
// bits drawn black and white (Newsroom draws set bits white, the others black). Nothing is
// made for data a decoder refuses: the picture is then 0 x 0. A file longer than its
// decoder's file area is taken as cut to the area. Saving writes a fixed number of bytes of
// the file area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/pictures/picture_decoder.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

// What Width and Height report after a load (and after Assign or a size setter).
enum class MonochromeSize {
    OfBitmap,   // the picture's size
    Default,    // the family's default size, whatever the picture
    Untouched,  // never set: 0
};

class MonochromeDecoder : public PictureDecoder {
public:
    void SaveToStream(MemoryStream& stream) override;

protected:
    MonochromeDecoder(const DecoderTraits& traits, std::size_t savedBytes, MonochromeSize sizeRule);

    // Reads the file and discards the previous picture.
    Bytes beginLoad(MemoryStream& stream);
    // A new all-clear grid of width x height bits (the picture's size).
    Plane& startGrid(int width, int height);
    // Draws the grid into a new Dib; setBitsWhite picks the ink colour.
    void drawGrid(bool setBitsWhite);
    void finish();
    void applyDefaultSize() override;

    Plane bits_;

private:
    std::size_t savedBytes_;
    MonochromeSize sizeRule_;
};

class TPFoxPicL : public MonochromeDecoder {
public:
    static constexpr DecoderTraits kTraits{"TPFoxPicL", {}, 320, 200, ExtensionFromFile::None, 80000};
    static constexpr std::size_t kUnpackedSize = 80000;

    TPFoxPicL();
    void LoadFromStream(MemoryStream& stream) override;

private:
    std::vector<std::uint8_t> unpacked_;
};

class TFgmPicL : public MonochromeDecoder {
public:
    static constexpr DecoderTraits kTraits{"TFgmPicL", {}, 320, 200, ExtensionFromFile::None, 24002};
    static constexpr std::size_t kUnpackedSize = 24002;

    TFgmPicL();
    void LoadFromStream(MemoryStream& stream) override;

private:
    std::vector<std::uint8_t> unpacked_;
};

class TPShopPicL : public MonochromeDecoder {
public:
    static constexpr DecoderTraits kTraits{"TPShopPicL", {}, 320, 200, ExtensionFromFile::None, 1000};

    TPShopPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

class TPMasterPicL : public MonochromeDecoder {
public:
    static constexpr DecoderTraits kTraits{"TPMasterPicL", {}, 320, 200, ExtensionFromFile::None, 1000};

    TPMasterPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

class TNewsPicL : public MonochromeDecoder {
public:
    static constexpr DecoderTraits kTraits{"TNewsPicL", {}, 320, 200, ExtensionFromFile::None, 20004};

    TNewsPicL();
    void LoadFromStream(MemoryStream& stream) override;
};

}  // namespace quillmar::pictures
