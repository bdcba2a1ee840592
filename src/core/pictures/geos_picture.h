// TGeoPicL: GEOS pictures: geoPaint documents, photo albums (two versions), photo scraps
// and the pictures of geoWrite documents, read from the GEOS transfer layout that file
// extraction produces (a header block, the info block, the record table at 508, the
// records' data from 762 in whole 254-byte blocks).
//
// The kind is told by the tag that extraction writes over the class name (bytes 329-331,
// and 342 for the album version). The picture has the GEOS picture's own size (geoPaint:
// 640 wide, 16 lines per present record). An unknown kind, or a document without pictures,
// gives a 0 x 0 picture.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/pictures/picture_decoder.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

enum class GeosPictureKind { Unknown, GeoPaint, Album1, Album2, PhotoScrap, GeoWrite };

class TGeoPicL : public PictureDecoder {
public:
    static constexpr DecoderTraits kTraits{"TGeoPicL", {}, 0, 0, ExtensionFromFile::None, 100000};
    static constexpr std::size_t kRecordBufferSize = 50000;
    // The bytes of a decoded geoPaint strip that are drawn.
    static constexpr std::size_t kStripSize = 1448;
    static constexpr std::size_t kScrapBufferSize = 200000;

    // Which picture of an album or a geoWrite document is shown, from 1.
    int PictureNumber = 1;

    TGeoPicL();
    void LoadFromStream(MemoryStream& stream) override;
    void SaveToStream(MemoryStream& stream) override;
    // The size is the picture's; setting it does nothing.
    void SetWidth(int) override {}
    void SetHeight(int) override {}

    GeosPictureKind Kind() const noexcept { return kind_; }
    // "GeoPaint", "GeoAlbum 1.0", "GeoAlbum 2.1", "GeoScrap", "GeoWrite-Picture"; empty
    // for an unknown kind.
    std::string_view KindName() const noexcept;

protected:
    void applyDefaultSize() override {}

private:
    struct Record {
        std::size_t offset = 0;  // in the stream
        std::size_t length = 0;
    };
    Record record(int n) const;
    bool present(int n) const;

    void decodeGeoPaint();
    void decodeScrapRecord(bool geoWrite);
    void decodePhotoScrap();
    // Draws a scrap of `cards` x `lines` from the decoded bytes (0 past them); colourAt(card)
    // gives the colour byte of a card, counted row by row.
    enum class CardColours { WhiteWhenZero, AsStored, BlackOnWhite };
    template <class ColourAt>
    void drawScrap(int cards, int lines, Bytes decoded, CardColours rule, ColourAt&& colourAt);

    GeosPictureKind kind_ = GeosPictureKind::Unknown;
    std::array<std::uint8_t, kStripSize> strip_{};
    // Only the bytes a load decoded are read, so the buffer is never cleared.
    std::unique_ptr<std::uint8_t[]> scrap_;
};

}  // namespace quillmar::pictures
