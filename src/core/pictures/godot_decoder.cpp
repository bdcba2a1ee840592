/*
 * Turns a GoDot file into a picture in two steps: the run-length data are unpacked into a scratch
 * area, then each unpacked byte is expanded through a table into two coloured pixels and placed
 * tile by tile. The number of bytes unpacked links the steps, because it bounds what the drawing
 * may read. A short file therefore leaves the remaining pixels undrawn, and data without a known
 * signature give a 320 x 200 picture with nothing drawn.
 */
#include "core/pictures/godot_decoder.h"

#include <algorithm>
#include <array>

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

// The run AD 03 5C stands for three bytes 5C, which are six pixels; a count of 0 gives 256 bytes.
constexpr RunLengthScheme kGodotRuns{0xAD, RunOrder::CountValue, ZeroCount::Means256};
constexpr int kTileSize = 8;
constexpr std::size_t kValuesPerTile = 64;

bool startsWith(Bytes file, std::string_view signature) {
    return file.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), file.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

namespace {

void drawTiles(Picture& picture, const std::uint8_t* in, int tilesPerRow, std::size_t values) {
    // A clip's width byte can be 0, and the divisions by perRow below need at least 1.
    if (tilesPerRow <= 0) return;
    const Palette ranks = lumaPalette();
    // Both pixels of every unpacked byte, high nibble first.
    std::array<std::array<std::uint8_t, 6>, 256> pairs{};
    for (std::size_t b = 0; b < pairs.size(); ++b) {
        const Bgr left = Bgr::of(ranks[b >> 4]);
        const Bgr right = Bgr::of(ranks[b & 15]);
        pairs[b] = {left.b, left.g, left.r, right.b, right.g, right.r};
    }
    const auto perRow = static_cast<std::size_t>(tilesPerRow);
    const std::size_t tiles = (values + kValuesPerTile - 1) / kValuesPerTile;
    for (std::size_t t = 0; t < tiles; ++t) {
        const int top = static_cast<int>(t / perRow) * kTileSize;
        if (top >= picture.height()) break;  // values below the picture are not drawn
        const std::size_t left = (t % perRow) * kTileSize;
        for (int line = 0; line < kTileSize; ++line) {
            const std::size_t first = t * kValuesPerTile + static_cast<std::size_t>(line) * kTileSize;
            if (first >= values) return;
            const std::size_t count = std::min<std::size_t>(kTileSize, values - first);  // even: values come in pairs
            std::uint8_t* out = picture.row(top + line).subspan(left * 3, count * 3).data();
            for (std::size_t i = 0; i < count; i += 2, out += 6) {
                const auto& px = pairs[in[(first + i) / 2]];
                std::copy(px.begin(), px.end(), out);
            }
        }
    }
}

}  // namespace

bool sniffGodot(Bytes file, const FormatHint&) { return startsWith(file, "GOD0") || startsWith(file, "GOD1"); }

std::optional<Picture> decodeGodot(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    if (!sniffGodot(whole, hint)) return scratch.picture(kC64Width, kC64Height);
    const Bytes file = fileArea(whole, kGodotFileArea);
    const bool full = startsWith(file, "GOD0");
    const int tilesPerRow = full ? kCellsPerRow : byteAt(file, 6);
    const int tileRows = full ? kCellRows : byteAt(file, 7);
    Picture picture = scratch.picture(tilesPerRow * kTileSize, tileRows * kTileSize);
    if (picture.isNull()) return std::nullopt;
    // Two pixel values per byte, high nibble first. Only the bytes unpacked are read, so the
    // area needs no clearing. The last byte of the file is never unpacked.
    const std::span<std::uint8_t> unpacked = scratch.areaToOverwrite(0, kGodotValueArea / 2);
    // Packed data start right after the signature, or after the two size bytes of a clip.
    const std::size_t produced = unpackRuns(file, full ? 4 : 8, unpacked, kGodotRuns, file.empty() ? 0 : file.size() - 1);
    drawTiles(picture, unpacked.data(), tilesPerRow, std::min(produced * 2, kGodotValueArea));
    return picture;
}

}  // namespace quillmar::pictures
