/*
 * Turns a GEOS file held in memory into pixels in Dib. LoadFromStream fills the file area, picks
 * the kind from the class tag, empties Dib and runs one decoder for that kind; finishLoad comes
 * last because it takes its size from Dib. Records are located through present and record, then
 * unpacked into strip_ (geoPaint) or scrap_ (albums, scraps, geoWrite pictures). Both drawing
 * routes end in putCardLine, which writes eight pixels at a time. Saving passes on the file area,
 * not the drawn pixels.
 */
#include "core/pictures/geos_picture.h"

#include <algorithm>
#include <array>

#include "core/cbm/geos_transfer_layout.h"
#include "core/pictures/area_saving.h"
#include "core/pictures/c64_palette.h"
#include "core/pictures/geos_compaction.h"

namespace quillmar::pictures {

namespace {

constexpr std::size_t kKindTag = cbm::geos_layout::kClassTagOffset;
constexpr std::size_t kAlbumVersion = cbm::geos_layout::kClassVersionOffset;
constexpr std::size_t kRecordTable = cbm::geos_layout::kRecordTableOffset;
constexpr std::size_t kFirstRecordBlock = cbm::geos_layout::kFirstRecordOffset;
constexpr std::size_t kBlockData = cbm::geos_layout::kBlockData;
constexpr std::size_t kScrapHeader = cbm::geos_layout::kRecordTableOffset;  // a scrap is a sequential file
constexpr int kPaintRecords = 45;
constexpr int kAlbumRecords = 126;
constexpr int kFirstWritePicture = 64;
constexpr int kPaintWidth = 640;
constexpr int kPaintCards = 80;
constexpr int kLinesPerPaintRecord = 16;
// 1280 bitmap bytes plus the 8 unused ones. The second card row's colours follow at 1368 and end
// at 1448, which is kStripSize, so the three numbers must change together.
constexpr std::size_t kPaintColours = 1288;  // colour bytes of a strip's first card row

// Converts the palette once per picture, so the pixel loops only index it with a colour nibble, 0
// to 15.
std::array<Bgr, 16> pens() {
    std::array<Bgr, 16> p{};
    for (std::size_t i = 0; i < p.size(); ++i) p[i] = Bgr::of(C64Palette[i]);
    return p;
}

// Eight pixels of one card line: set bits foreground, clear bits background.
void putCardLine(std::uint8_t* out, std::uint8_t bits, Bgr fg, Bgr bg) {
    for (int i = 0; i < 8; ++i, out += 3) {
        // Bit 7 is the leftmost pixel: bits of $80 set only the first one. Eight pixels take 24
        // bytes, the step the callers advance by.
        const Bgr c = (bits >> (7 - i) & 1) ? fg : bg;
        out[0] = c.b;
        out[1] = c.g;
        out[2] = c.r;
    }
}

}  // namespace

TGeoPicL::TGeoPicL()
    : PictureDecoder(kTraits, 0, 0, 320, 200), scrap_(std::make_unique_for_overwrite<std::uint8_t[]>(kScrapBufferSize)) {}

std::string_view TGeoPicL::KindName() const noexcept {
    switch (kind_) {
        case GeosPictureKind::GeoPaint: return "GeoPaint";
        case GeosPictureKind::Album1: return "GeoAlbum 1.0";
        case GeosPictureKind::Album2: return "GeoAlbum 2.1";
        case GeosPictureKind::PhotoScrap: return "GeoScrap";
        case GeosPictureKind::GeoWrite: return "GeoWrite-Picture";
        case GeosPictureKind::Unknown: break;
    }
    return {};
}

// A table entry is a block count and the byte count of the last block. Zero blocks with 0 or 255
// means no record; zero blocks with another value still counts as present, and record() then gives
// it length 0.
bool TGeoPicL::present(int n) const {
    const Bytes area = fileArea();
    const std::uint8_t blocks = area[kRecordTable + 2 * static_cast<std::size_t>(n)];
    const std::uint8_t last = area[kRecordTable + 2 * static_cast<std::size_t>(n) + 1];
    return !(blocks == 0 && (last == 0 || last == 255));
}

TGeoPicL::Record TGeoPicL::record(int n) const {
    const Bytes area = fileArea();
    // Records lie one after another in whole blocks, so the start is the sum of the earlier block
    // counts: after a first record of 3 blocks, the second begins at 762 + 3 * 254 = 1524.
    std::size_t block = 0;
    for (int i = 0; i < n; ++i)
        if (present(i)) block += area[kRecordTable + 2 * static_cast<std::size_t>(i)];
    const int blocks = area[kRecordTable + 2 * static_cast<std::size_t>(n)];
    const int last = area[kRecordTable + 2 * static_cast<std::size_t>(n) + 1];
    // Only the last block is partly used: 3 blocks with last 100 give 2 * 254 + 100 = 608 bytes. A
    // block count of 0 can make this negative, hence the clamp before the unsigned cast.
    const int length = (blocks - 1) * static_cast<int>(kBlockData) + last;
    return {kFirstRecordBlock + block * kBlockData, static_cast<std::size_t>(std::max(length, 0))};
}

void TGeoPicL::LoadFromStream(MemoryStream& stream) {
    readFileArea(stream);
    const Bytes area = fileArea();
    const auto tagIs = [&](std::string_view tag) {
        return std::equal(tag.begin(), tag.end(), area.begin() + kKindTag,
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    kind_ = GeosPictureKind::Unknown;
    // Case matters: "pho" is an album and "Pho" a scrap. An album whose version byte is neither
    // '1' nor '2' stays Unknown.
    if (tagIs("Pai"))
        kind_ = GeosPictureKind::GeoPaint;
    else if (tagIs("pho") && area[kAlbumVersion] == '1')
        kind_ = GeosPictureKind::Album1;
    else if (tagIs("pho") && area[kAlbumVersion] == '2')
        kind_ = GeosPictureKind::Album2;
    else if (tagIs("Pho"))
        kind_ = GeosPictureKind::PhotoScrap;
    else if (tagIs("Wri"))
        kind_ = GeosPictureKind::GeoWrite;

    // Drops the previous load's picture, since an unknown kind or a missing record returns without
    // touching Dib.
    Dib.setSize(0, 0);
    switch (kind_) {
        case GeosPictureKind::GeoPaint: decodeGeoPaint(); break;
        case GeosPictureKind::Album1:
        case GeosPictureKind::Album2: decodeScrapRecord(false); break;
        case GeosPictureKind::GeoWrite: decodeScrapRecord(true); break;
        case GeosPictureKind::PhotoScrap: decodePhotoScrap(); break;
        case GeosPictureKind::Unknown: break;
    }
    finishLoad(Dib.width(), Dib.height());
}

void TGeoPicL::SaveToStream(MemoryStream& stream) {
    if (empty_) return;
    saveAreaTo(stream, fileArea());
}

// Each present record is a strip of two card rows, 80 cards each: 1280 bitmap bytes, 8
// unused, then 80 + 80 colour bytes. Missing records take no room.
void TGeoPicL::decodeGeoPaint() {
    // Strips are counted first because the height must be known before drawing; 45 present records
    // give 720 lines.
    int strips = 0;
    for (int n = 0; n < kPaintRecords; ++n) strips += present(n) ? 1 : 0;
    Dib.setSize(kPaintWidth, strips * kLinesPerPaintRecord);
    Dib.clear();
    const auto colours = pens();
    const Bytes area = fileArea();
    int strip = 0;
    for (int n = 0; n < kPaintRecords; ++n) {
        if (!present(n)) continue;
        const Record r = record(n);
        const std::size_t length = std::min(r.length, kRecordBufferSize);
        // The offset comes from the file's own table and may lie past the area, which gives empty
        // data. Control bytes read beyond data are 0 and decode to nothing.
        const Bytes data = r.offset < area.size() ? area.subspan(r.offset, std::min(length, area.size() - r.offset)) : Bytes{};
        // A strip that decodes short shows blank cards (white) in its missing part; what a
        // strip decodes past the drawn bytes is never shown.
        strip_.fill(0);
        unpackGeoPaintStrip({data, 0, length, 0}, strip_);
        for (int cardRow = 0; cardRow < 2; ++cardRow) {
            for (int line = 0; line < 8; ++line) {
                std::uint8_t* out = Dib.row(strip * kLinesPerPaintRecord + cardRow * 8 + line).data();
                for (int card = 0; card < kPaintCards; ++card, out += 24) {
                    const auto i = static_cast<std::size_t>(cardRow * kPaintCards + card);
                    const std::uint8_t colour = strip_[kPaintColours + i];
                    const std::uint8_t bits = strip_[i * 8 + static_cast<std::size_t>(line)];
                    // The high nibble is the foreground, the low one the background. A zero byte
                    // would give both the same pen, so its background becomes white.
                    putCardLine(out, bits, colours[colour >> 4], colours[colour == 0 ? kWhite : colour & 15]);
                }
            }
        }
        // Counts drawn strips, not table entries, so absent records leave no gap.
        ++strip;
    }
}

// Albums and geoWrite documents hold scraps in records; the first picture record is shown.
void TGeoPicL::decodeScrapRecord(bool geoWrite) {
    int seen = 0;
    int chosen = -1;
    for (int n = 0; n < kAlbumRecords && chosen < 0; ++n) {
        if (!present(n) || (geoWrite && n < kFirstWritePicture)) continue;
        // PictureNumber counts eligible records only: with geoWrite records 64 and 70 present, 2
        // picks 70. Values below 1 act as 1; a number past the last picture leaves Dib at 0 x 0.
        if (++seen == std::max(PictureNumber, 1)) chosen = n;
    }
    if (chosen < 0) return;
    const Bytes area = fileArea();
    const Record r = record(chosen);
    const std::size_t length = std::min(r.length, kRecordBufferSize);
    const Bytes data = r.offset < area.size() ? area.subspan(r.offset, std::min(length, area.size() - r.offset)) : Bytes{};
    // The record buffer is filled with 1 before the record is gathered into it.
    const GeosSource source{data, 3, length > 0 ? length - 1 : 0, 1};
    // Header bytes missing from the data read 1 like the rest of the buffer, so an empty record
    // becomes 1 card by 257 lines, all white.
    const auto at = [&](std::size_t i) { return i < data.size() ? data[i] : std::uint8_t{1}; };
    const int cards = at(0);
    const int lines = at(1) | at(2) << 8;
    const Bytes decoded(scrap_.get(), unpackGeosBitmap(source, {scrap_.get(), kScrapBufferSize}));
    // Colours follow the bitmap: 10 cards by 16 lines put card 3's colour at 163. The header's
    // full line count is needed here, not the one drawScrap may shorten.
    const std::size_t bitmapBytes = static_cast<std::size_t>(cards) * static_cast<std::size_t>(lines);
    drawScrap(cards, lines, decoded, geoWrite ? CardColours::BlackOnWhite : CardColours::WhiteWhenZero,
              [&](std::size_t card) { return byteAt(decoded, bitmapBytes + card); });
}

// A photo scrap: the header at 508, compacted data from 511 to the end of the stream, its
// colour bytes the last ones decoded.
void TGeoPicL::decodePhotoScrap() {
    const Bytes area = fileArea();
    const int cards = area[kScrapHeader];
    const int lines = area[kScrapHeader + 1] | area[kScrapHeader + 2] << 8;
    const Bytes decoded(scrap_.get(),
                        unpackGeosBitmap({area, kScrapHeader + 3, fileBytes().size(), 0}, {scrap_.get(), kScrapBufferSize}));
    // Lines round up to whole card rows: 10 cards by 20 lines make 30 cards, so with 230 decoded
    // bytes the colours start at 200. The lambda adds before it subtracts to keep the unsigned
    // index from wrapping.
    const std::size_t cardCount = static_cast<std::size_t>(cards) * static_cast<std::size_t>((lines + 7) / 8);
    drawScrap(cards, lines, decoded, CardColours::AsStored, [&](std::size_t card) {
        // Cards whose colour byte would lie before the decoded data read 0.
        return card + decoded.size() >= cardCount ? decoded[card + decoded.size() - cardCount] : std::uint8_t{0};
    });
}

template <class ColourAt>
void TGeoPicL::drawScrap(int cards, int lines, Bytes decoded, CardColours rule, ColourAt&& colourAt) {
    // Lines whose bitmap bytes lie beyond the scrap buffer can never be decoded: a damaged
    // header must not make a picture of hundreds of megabytes.
    if (cards > 0) lines = std::min(lines, static_cast<int>(kScrapBufferSize / static_cast<std::size_t>(cards)));
    Dib.setSize(cards * 8, lines);
    const auto colours = pens();
    for (int y = 0; y < lines; ++y) {
        std::uint8_t* out = Dib.row(y).data();
        for (int card = 0; card < cards; ++card, out += 24) {
            const auto cardIndex = static_cast<std::size_t>((y / 8) * cards + card);
            std::uint8_t fg = kBlack;
            std::uint8_t bg = kWhite;
            if (rule != CardColours::BlackOnWhite) {
                // With AsStored a zero byte gives pen 0 for both colours, which hides the card's
                // bitmap; WhiteWhenZero keeps it visible.
                const std::uint8_t colour = colourAt(cardIndex);
                fg = colour >> 4;
                bg = colour & 15;
                if (colour == 0 && rule == CardColours::WhiteWhenZero) bg = kWhite;
            }
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(cards) + static_cast<std::size_t>(card);
            putCardLine(out, byteAt(decoded, at), colours[fg], colours[bg]);
        }
    }
}

}  // namespace quillmar::pictures
