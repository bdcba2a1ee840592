// TLoadPicL: Loadstar pictures (".shp"), packed 320 x 200 bitmaps in hires or multicolour,
// loaded at $4000.
//
// After the load address come the mode (0 multicolour, else hires), the bitmap section's
// escape byte and, in multicolour, the background. Three packed sections follow one another
// into one buffer: the bitmap (escape from the file), the screen RAM (escape $00) and, in
// multicolour, the colour RAM (escape $FF). A section ends once the buffer reaches its end
// offset, tested before each item, so a run may push the next section along.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "core/pictures/picture_decoder.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

class TLoadPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TLoadPicL", {}, 320, 200, ExtensionFromFile::None, 10300};
    // The longest Loadstar file.
    static constexpr std::size_t kMaxFileSize = 10299;
    // The platform picture-loader registration of the class.
    static constexpr std::string_view kFileExtension = "shp";
    static constexpr std::string_view kDescription = "Loadstar";

    TLoadPicL();
    void LoadFromStream(MemoryStream& stream) override;

private:
    std::vector<std::uint8_t> unpacked_;
    Plane bits_;
    Plane codes_;
};

}  // namespace quillmar::pictures
