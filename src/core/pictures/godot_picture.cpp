/*
 * Loads a GoDot file into Dib and hands the result on through Bitmap. The load unpacks the runs
 * into a buffer the object keeps, and drawTiles then turns as many values as were produced into
 * pixels. Size and pixels change only for a known signature, but Bitmap is refreshed and the
 * change reported for other data as well. Because Dib outlives a load, drawn_ records whether an
 * earlier picture has to be wiped first.
 */
#include "core/pictures/godot_picture.h"

#include <algorithm>
#include <array>

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr RunLengthScheme kGodotRuns{0xAD, RunOrder::CountValue, ZeroCount::Means256};
constexpr int kTileSize = 8;
constexpr std::size_t kValuesPerTile = 64;

bool startsWith(Bytes file, std::string_view signature) {
    return file.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), file.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

}  // namespace

// The buffer is allocated once at its largest size, 128032 bytes for 256064 values, and every load
// reuses it.
TGodPicL::TGodPicL()
    : PictureDecoder(kTraits, kC64Width, kC64Height, kC64Width, kC64Height),
      unpacked_(std::make_unique_for_overwrite<std::uint8_t[]>(kValueAreaSize / 2)) {}

void TGodPicL::LoadFromStream(MemoryStream& stream) {
    readFileArea(stream);
    const Bytes file = fileBytes();
    const bool picture = startsWith(file, "GOD0");
    if (picture || startsWith(file, "GOD1")) {
        const int tilesPerRow = picture ? kCellsPerRow : byteAt(file, 6);
        const int tileRows = picture ? kCellRows : byteAt(file, 7);
        width_ = tilesPerRow * kTileSize;
        height_ = tileRows * kTileSize;
        Dib.setSize(width_, height_);
        // A short file does not reach every tile, so pixels of the previous picture would show
        // through without this.
        if (drawn_) Dib.clear();  // a new decoder's Dib is black already
        drawn_ = true;
        // The last byte of the file is never unpacked.
        const std::size_t produced = unpackRuns(file, picture ? 4 : 8, {unpacked_.get(), kValueAreaSize / 2},
                                                kGodotRuns, file.empty() ? 0 : file.size() - 1);
        drawTiles(tilesPerRow, std::min(produced * 2, kValueAreaSize));
    }
    // Width and Height keep their values for other data; Bitmap follows Dib.
    empty_ = false;
    Bitmap.setSize(Dib.width(), Dib.height());
    Bitmap.copyFrom(Dib, 0, 0);
    // Comes last, so that an OnChange handler finds the new size and a finished Bitmap.
    Changed();
}

void TGodPicL::drawTiles(int tilesPerRow, std::size_t values) {
    if (tilesPerRow <= 0) return;
    const Palette ranks = lumaPalette();
    // Both pixels of every unpacked byte, high nibble first.
    std::array<std::array<std::uint8_t, 6>, 256> pairs{};
    // Worked out once per call, so a pixel pair costs one lookup: byte 5C gives rank 5 on the left
    // and rank 12 on the right.
    for (std::size_t b = 0; b < pairs.size(); ++b) {
        const Bgr left = Bgr::of(ranks[b >> 4]);
        const Bgr right = Bgr::of(ranks[b & 15]);
        pairs[b] = {left.b, left.g, left.r, right.b, right.g, right.r};
    }
    const auto perRow = static_cast<std::size_t>(tilesPerRow);
    const std::size_t tiles = (values + kValuesPerTile - 1) / kValuesPerTile;
    const std::uint8_t* in = unpacked_.get();
    for (std::size_t t = 0; t < tiles; ++t) {
        // With 40 tiles per row, tile 41 starts at row 8 and pixel 8.
        const int top = static_cast<int>(t / perRow) * kTileSize;
        if (top >= Dib.height()) break;  // values below the picture are not drawn
        const std::size_t left = (t % perRow) * kTileSize;
        for (int line = 0; line < kTileSize; ++line) {
            const std::size_t first = t * kValuesPerTile + static_cast<std::size_t>(line) * kTileSize;
            if (first >= values) return;
            const std::size_t count = std::min<std::size_t>(kTileSize, values - first);  // even: values come in pairs
            std::uint8_t* out = Dib.row(top + line).subspan(left * 3, count * 3).data();
            // Each step takes one unpacked byte and writes two pixels of three bytes; first is a
            // multiple of 8, so a line starts on a high nibble.
            for (std::size_t i = 0; i < count; i += 2, out += 6) {
                const auto& px = pairs[in[(first + i) / 2]];
                std::copy(px.begin(), px.end(), out);
            }
        }
    }
}

}  // namespace quillmar::pictures
