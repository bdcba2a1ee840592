#include "core/pictures/geos_decoder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "core/cbm/geos_transfer_layout.h"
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
constexpr std::size_t kPaintColours = 1288;  // colour bytes of a strip's first card row

// Eight pixels of a card line as stored (blue, green, red each), in 64-bit words: one line
// per C64 colour, and per bit pattern a mask that is all ones over the set bits' pixels.
using CardLine = std::array<std::uint64_t, 3>;

constexpr CardLine lineOf(const std::array<std::uint8_t, 24>& bytes) {
    CardLine line{};
    for (std::size_t i = 0; i < bytes.size(); ++i) line[i / 8] |= std::uint64_t{bytes[i]} << (8 * (i % 8));
    return line;
}

constexpr std::array<CardLine, 16> kColourLines = [] {
    std::array<CardLine, 16> lines{};
    for (std::size_t c = 0; c < lines.size(); ++c) {
        const Bgr pen = Bgr::of(kC64Palette[c]);
        std::array<std::uint8_t, 24> bytes{};
        for (std::size_t i = 0; i < 8; ++i) {
            bytes[i * 3] = pen.b;
            bytes[i * 3 + 1] = pen.g;
            bytes[i * 3 + 2] = pen.r;
        }
        lines[c] = lineOf(bytes);
    }
    return lines;
}();

constexpr std::array<CardLine, 256> kBitMasks = [] {
    std::array<CardLine, 256> masks{};
    for (std::size_t bits = 0; bits < masks.size(); ++bits) {
        std::array<std::uint8_t, 24> bytes{};
        for (std::size_t i = 0; i < 8; ++i)
            if (bits >> (7 - i) & 1) bytes[i * 3] = bytes[i * 3 + 1] = bytes[i * 3 + 2] = 0xFF;
        masks[bits] = lineOf(bytes);
    }
    return masks;
}();

// Eight pixels of one card line: set bits foreground, clear bits background (colour codes).
// Words in memory order: the host is little-endian, as lineOf lays them out.
static_assert(std::endian::native == std::endian::little);
void putCardLine(std::uint8_t* out, std::uint8_t bits, std::uint8_t fg, std::uint8_t bg) {
    const CardLine& mask = kBitMasks[bits];
    const CardLine& ink = kColourLines[fg & 15];
    const CardLine& paper = kColourLines[bg & 15];
    for (std::size_t k = 0; k < 3; ++k) {
        const std::uint64_t word = (ink[k] & mask[k]) | (paper[k] & ~mask[k]);
        std::memcpy(out + 8 * k, &word, sizeof word);
    }
}

constexpr std::size_t kRecordBufferSize = 50000;
// The bytes of a decoded geoPaint strip that are drawn.
constexpr std::size_t kStripSize = 1448;
constexpr std::size_t kScrapBufferSize = 200000;

struct Record {
    std::size_t offset = 0;  // in the file
    std::size_t length = 0;
};

// One decode's view of the file: the file area (zero past the file's end) and its length.
struct GeosFile {
    Bytes area;
    std::size_t size;

    bool present(int n) const {
        const std::uint8_t blocks = area[kRecordTable + 2 * static_cast<std::size_t>(n)];
        const std::uint8_t last = area[kRecordTable + 2 * static_cast<std::size_t>(n) + 1];
        return !(blocks == 0 && (last == 0 || last == 255));
    }
    Record record(int n) const {
        std::size_t block = 0;
        for (int i = 0; i < n; ++i)
            if (present(i)) block += area[kRecordTable + 2 * static_cast<std::size_t>(i)];
        const int blocks = area[kRecordTable + 2 * static_cast<std::size_t>(n)];
        const int last = area[kRecordTable + 2 * static_cast<std::size_t>(n) + 1];
        const int length = (blocks - 1) * static_cast<int>(kBlockData) + last;
        return {kFirstRecordBlock + block * kBlockData, static_cast<std::size_t>(std::max(length, 0))};
    }
    Bytes recordData(const Record& r) const {
        const std::size_t length = std::min(r.length, kRecordBufferSize);
        return r.offset < area.size() ? area.subspan(r.offset, std::min(length, area.size() - r.offset)) : Bytes{};
    }
};

// Each present record is a strip of two card rows, 80 cards each: 1280 bitmap bytes, 8
// unused, then 80 + 80 colour bytes. Missing records take no room.
Picture decodeGeoPaint(const GeosFile& file, DecodeScratch& scratch) {
    int strips = 0;
    for (int n = 0; n < kPaintRecords; ++n) strips += file.present(n) ? 1 : 0;
    Picture picture = scratch.picture(kPaintWidth, strips * kLinesPerPaintRecord);
    std::array<std::uint8_t, kStripSize> strip{};
    int drawn = 0;
    for (int n = 0; n < kPaintRecords; ++n) {
        if (!file.present(n)) continue;
        const Record r = file.record(n);
        // A strip that decodes short shows blank cards (white) in its missing part; what a
        // strip decodes past the drawn bytes is never shown.
        strip.fill(0);
        unpackGeoPaintStrip({file.recordData(r), 0, std::min(r.length, kRecordBufferSize), 0}, strip);
        for (int cardRow = 0; cardRow < 2; ++cardRow) {
            for (int line = 0; line < 8; ++line) {
                std::uint8_t* out = picture.row(drawn * kLinesPerPaintRecord + cardRow * 8 + line).data();
                for (int card = 0; card < kPaintCards; ++card, out += 24) {
                    const auto i = static_cast<std::size_t>(cardRow * kPaintCards + card);
                    const std::uint8_t colour = strip[kPaintColours + i];
                    const std::uint8_t bits = strip[i * 8 + static_cast<std::size_t>(line)];
                    putCardLine(out, bits, colour >> 4, colour == 0 ? kWhite : colour & 15);
                }
            }
        }
        ++drawn;
    }
    return picture;
}

// Only the bytes a decode wrote are read, so the scrap buffer needs no clearing.
std::span<std::uint8_t> scrapBuffer(DecodeScratch& scratch) { return scratch.areaToOverwrite(0, kScrapBufferSize); }

// Draws a scrap of `cards` x `lines` from the decoded bytes (0 past them); colourAt(card)
// gives the colour byte of a card, counted row by row.
enum class CardColours { WhiteWhenZero, AsStored, BlackOnWhite };
template <class ColourAt>
Picture drawScrap(int cards, int lines, Bytes decoded, CardColours rule, DecodeScratch& scratch, ColourAt&& colourAt) {
    // Lines whose bitmap bytes lie beyond the scrap buffer can never be decoded: a damaged
    // header must not make a picture of hundreds of megabytes.
    if (cards > 0) lines = std::min(lines, static_cast<int>(kScrapBufferSize / static_cast<std::size_t>(cards)));
    Picture picture = scratch.picture(cards * 8, lines);
    for (int y = 0; y < lines; ++y) {
        std::uint8_t* out = picture.row(y).data();
        for (int card = 0; card < cards; ++card, out += 24) {
            const auto cardIndex = static_cast<std::size_t>((y / 8) * cards + card);
            std::uint8_t fg = kBlack;
            std::uint8_t bg = kWhite;
            if (rule != CardColours::BlackOnWhite) {
                const std::uint8_t colour = colourAt(cardIndex);
                fg = colour >> 4;
                bg = colour & 15;
                if (colour == 0 && rule == CardColours::WhiteWhenZero) bg = kWhite;
            }
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(cards) + static_cast<std::size_t>(card);
            putCardLine(out, byteAt(decoded, at), fg, bg);
        }
    }
    return picture;
}

// Albums and geoWrite documents hold scraps in records; the first picture record is shown.
Picture decodeScrapRecord(const GeosFile& file, bool geoWrite, DecodeScratch& scratch) {
    int chosen = -1;
    for (int n = 0; n < kAlbumRecords && chosen < 0; ++n)
        if (file.present(n) && !(geoWrite && n < kFirstWritePicture)) chosen = n;
    if (chosen < 0) return {};
    const Record r = file.record(chosen);
    const std::size_t length = std::min(r.length, kRecordBufferSize);
    const Bytes data = file.recordData(r);
    // The record buffer is filled with 1 before the record is gathered into it.
    const GeosSource source{data, 3, length > 0 ? length - 1 : 0, 1};
    const auto at = [&](std::size_t i) { return i < data.size() ? data[i] : std::uint8_t{1}; };
    const int cards = at(0);
    const int lines = at(1) | at(2) << 8;
    const std::span<std::uint8_t> scrap = scrapBuffer(scratch);
    const Bytes decoded = scrap.first(unpackGeosBitmap(source, scrap));
    const std::size_t bitmapBytes = static_cast<std::size_t>(cards) * static_cast<std::size_t>(lines);
    return drawScrap(cards, lines, decoded, geoWrite ? CardColours::BlackOnWhite : CardColours::WhiteWhenZero, scratch,
                     [&](std::size_t card) { return byteAt(decoded, bitmapBytes + card); });
}

// A photo scrap: the header at 508, compacted data from 511 to the end of the file, its
// colour bytes the last ones decoded.
Picture decodePhotoScrap(const GeosFile& file, DecodeScratch& scratch) {
    const int cards = file.area[kScrapHeader];
    const int lines = file.area[kScrapHeader + 1] | file.area[kScrapHeader + 2] << 8;
    const std::span<std::uint8_t> scrap = scrapBuffer(scratch);
    const Bytes decoded = scrap.first(unpackGeosBitmap({file.area, kScrapHeader + 3, file.size, 0}, scrap));
    const std::size_t cardCount = static_cast<std::size_t>(cards) * static_cast<std::size_t>((lines + 7) / 8);
    return drawScrap(cards, lines, decoded, CardColours::AsStored, scratch, [&](std::size_t card) {
        // Cards whose colour byte would lie before the decoded data read 0.
        return card + decoded.size() >= cardCount ? decoded[card + decoded.size() - cardCount] : std::uint8_t{0};
    });
}

bool tagIs(Bytes file, std::string_view tag) {
    for (std::size_t i = 0; i < tag.size(); ++i)
        if (byteAt(file, kKindTag + i) != static_cast<std::uint8_t>(tag[i])) return false;
    return true;
}

}  // namespace

GeosPictureKind geosPictureKind(Bytes file) noexcept {
    if (tagIs(file, "Pai")) return GeosPictureKind::GeoPaint;
    if (tagIs(file, "pho") && byteAt(file, kAlbumVersion) == '1') return GeosPictureKind::Album1;
    if (tagIs(file, "pho") && byteAt(file, kAlbumVersion) == '2') return GeosPictureKind::Album2;
    if (tagIs(file, "Pho")) return GeosPictureKind::PhotoScrap;
    if (tagIs(file, "Wri")) return GeosPictureKind::GeoWrite;
    return GeosPictureKind::Unknown;
}

bool sniffGeos(Bytes file, const FormatHint&) { return geosPictureKind(file) != GeosPictureKind::Unknown; }

std::optional<Picture> decodeGeos(Bytes whole, const FormatHint&, const Definitions&, DecodeScratch& scratch) {
    const GeosPictureKind kind = geosPictureKind(whole);
    if (kind == GeosPictureKind::Unknown) return std::nullopt;
    // The records are read through an area of fixed size, zero past the file's end.
    const Bytes file = fileArea(whole, kGeosFileArea);
    const std::span<std::uint8_t> area = scratch.areaToOverwrite(1, kGeosFileArea);
    std::copy(file.begin(), file.end(), area.begin());
    std::fill(area.begin() + static_cast<std::ptrdiff_t>(file.size()), area.end(), std::uint8_t{0});
    const GeosFile geos{area, file.size()};
    Picture picture;
    switch (kind) {
        case GeosPictureKind::GeoPaint: picture = decodeGeoPaint(geos, scratch); break;
        case GeosPictureKind::Album1:
        case GeosPictureKind::Album2: picture = decodeScrapRecord(geos, false, scratch); break;
        case GeosPictureKind::GeoWrite: picture = decodeScrapRecord(geos, true, scratch); break;
        case GeosPictureKind::PhotoScrap: picture = decodePhotoScrap(geos, scratch); break;
        case GeosPictureKind::Unknown: break;
    }
    if (picture.isNull()) {
        scratch.recycle(std::move(picture));
        return std::nullopt;
    }
    return picture;
}

}  // namespace quillmar::pictures
