#include "core/pictures/definition_decoder.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr Rgb kDrawnBlack = 0x010101;

constexpr Palette iniPalette() {
    Palette p = kC64Palette;
    p[kBlack] = kDrawnBlack;
    return p;
}

// What one load works on: the unpacked data U, a bit plane per bitmap and the size of the
// drawn area.
struct Work {
    Bytes u;
    const Plane& bits1;
    const Plane& bits2;
    int width;
    int height;
};

void paintSingle(const FormatDefinition& d, const Work& work, bool multicolour, Picture& picture);
void paintInterlaced(const FormatDefinition& d, const Work& work, Picture& picture, DecodeScratch& scratch);

// The file byte at a position counted from 1; 0 outside the file.
std::uint8_t filePosition(Bytes file, std::int64_t position) {
    return position >= 1 ? byteAt(file, static_cast<std::size_t>(position - 1)) : std::uint8_t{0};
}

// Draws the accepted file into the 320 x 200 picture.
void draw(const FormatDefinition& d, Bytes file, Picture& picture, DecodeScratch& scratch) {
    const std::size_t start = d.HeaderLength > 0 ? d.HeaderLength : d.LoadAdressYes ? 2 : 0;
    const bool packed = d.PackIf ? filePosition(file, d.PackByteNum) != d.CheckPackByte : d.Packd;
    const std::uint8_t escape = d.IfPackOffset ? filePosition(file, d.PackOffset) : d.PackByte;
    const std::span<std::uint8_t> unpacked = scratch.areaToOverwrite(0, kDefinitionUnpackedArea);
    RunUnpacker unpacker(file, unpacked, start);
    if (packed)
        unpacker.unpack({escape, d.PackByteFirst ? RunOrder::CountValue : RunOrder::ValueCount, ZeroCount::Nothing});
    else
        unpacker.copy();
    unpacker.clearRest();

    // A definition's own sizes, cut to the 320 x 200 planes.
    const bool multicolour = d.multicolour();
    const int cellsPerRow = multicolour ? kCellsPerRow : std::max(d.PixelsX / 8, 0);
    const int shownCells = std::min(cellsPerRow, kCellsPerRow);
    const int cellRows = std::clamp(d.PixelsY / 8, 0, kCellRows);
    const int drawnWidth = multicolour ? kC64Width : std::clamp(d.PixelsX, 0, kC64Width);
    const int drawnHeight = std::clamp(d.PixelsY, 0, kC64Height);
    // Every pixel of the drawn area is drawn below, so only the rest needs clearing.
    picture.clearAround(drawnWidth, drawnHeight);
    const Bytes u = unpacked;
    // A bit plane the split fills whole needs no clearing first.
    const bool splitFillsPlane = shownCells == kCellsPerRow && cellRows == kCellRows;
    const auto bitPlane = [&](std::size_t index) -> Plane& {
        return splitFillsPlane ? scratch.planeToOverwrite(index, kC64Width, kC64Height)
                               : scratch.plane(index, kC64Width, kC64Height);
    };
    const auto split = [&](std::int64_t base, Plane& plane) {
        if (shownCells <= 0) return;
        splitCells(u, plane, shownCells, cellRows, [&](int n) {
            const std::int64_t offset =
                base + 8 * (static_cast<std::int64_t>(n / shownCells) * cellsPerRow + n % shownCells);
            // An offset before U wraps around: its lines then read past the end, as zero,
            // until they reach U[0].
            return static_cast<std::size_t>(offset);
        });
    };
    Plane& bits1 = bitPlane(0);
    split(d.Bitmap1 - 2, bits1);
    if (d.Bitmap2Yes) {
        Plane& bits2 = bitPlane(1);
        split(d.Bitmap2 - 2, bits2);
        paintInterlaced(d, {u, bits1, bits2, drawnWidth, drawnHeight}, picture, scratch);
    } else {
        paintSingle(d, {u, bits1, bits1, drawnWidth, drawnHeight}, multicolour, picture);
    }
}

// U[offset], 0 outside the unpacked data.
std::uint8_t unpackedAt(Bytes u, std::int64_t offset) {
    return offset >= 0 && static_cast<std::uint64_t>(offset) < u.size() ? u[static_cast<std::size_t>(offset)] : std::uint8_t{0};
}

// The pens of a cell: the screen byte at screenAt (none: lower = background, upper = the
// definition's ink) and the colour RAM at colourAt (none: 0), both offsets into U.
CellPens cellPens(Bytes u, std::uint8_t background, std::uint8_t ink, std::optional<std::int64_t> screenAt,
                  std::optional<std::int64_t> colourAt) {
    CellPens p;
    p.background = background;
    p.lower = background;
    p.upper = ink;
    if (screenAt) {
        const std::uint8_t s = unpackedAt(u, *screenAt);
        p.upper = s >> 4;
        p.lower = s & 15;
    }
    if (colourAt) p.colour = unpackedAt(u, *colourAt) & 15;
    return p;
}

// Colour RAM of a cell: one byte for all with "OneCRam", else CRAm - base + cell.
std::optional<std::int64_t> colourRamAt(const FormatDefinition& d, std::int64_t cell, int base) {
    if (d.OneCRam) return d.CRAm - 2;
    if (d.CRamYes) return d.CRAm - base + cell;
    return std::nullopt;
}

std::optional<std::int64_t> when(bool present, std::int64_t offset) {
    return present ? std::optional<std::int64_t>(offset) : std::nullopt;
}

void paintSingle(const FormatDefinition& d, const Work& work, bool multicolour, Picture& picture) {
    const Bytes u = work.u;
    std::uint8_t background = kBlack;
    if (d.BRam1Yes)
        background = d.BRAm1IsZero ? kWhite : unpackedAt(u, d.BRAm1 + (d.LoadAdressYes ? -1 : 1)) & 15;
    // One screen and colour byte per cell: its pens are worked out once, not per line.
    std::array<CellPens, kCellsPerRow * kCellRows> cellTable;
    for (int cell = 0; cell < kCellsPerRow * kCellRows; ++cell)
        cellTable[static_cast<std::size_t>(cell)] =
            cellPens(u, background, d.InkColour, when(d.VRam1Yes, d.VRAm1 - 2 + cell), colourRamAt(d, cell, 2));
    const auto pens = [&](int column, int y) -> const CellPens& {
        return cellTable[static_cast<std::size_t>(cellIndex(column, y))];
    };
    const DrawArea area{work.width, work.height};
    const int cells = (work.width + 7) / 8;
    if (multicolour)
        drawMulticolour(work.bits1, picture, pens, iniPalette(), area, cells);
    else
        drawHires(work.bits1, picture, pens, iniPalette(), area, cells);
}

// Two bitmaps shown in turn: each output pixel pair is worked out once per bitmap, with a
// screen RAM per line of the cell, and the two colours blend through kMixTable.
void paintInterlaced(const FormatDefinition& d, const Work& work, Picture& picture, DecodeScratch& scratch) {
    const Bytes u = work.u;
    const auto background = [&](int y) -> std::uint8_t {
        if (!d.BRam1Yes) return kBlack;
        if (d.BRam2Yes && y >= d.FromLine) return unpackedAt(u, d.BRAm2 + y - d.FromLine) & 15;
        if (d.BRAm1IsZero) return kWhite;
        return unpackedAt(u, d.BRAm1 + (d.OneByte ? 0 : y)) & 15;
    };
    const auto pensOf = [&](bool hasScreen, std::int64_t screen) {
        return [&, hasScreen, screen](int column, int y) {
            if (d.BMOnly) return CellPens{kWhite, 12, 15, kBlack};
            const std::int64_t cell = cellIndex(column, y);
            return cellPens(u, background(y), d.InkColour, when(hasScreen, screen - 1 + 1024 * (y % 8) + cell),
                            colourRamAt(d, cell, 1));
        };
    };
    // A colour plane whose width is no multiple of 8 is cleared first, to be safe at its
    // cut last cell.
    const auto colourPlane = [&](std::size_t index) -> Plane& {
        return work.width % 8 == 0 ? scratch.planeToOverwrite(index, work.width, work.height)
                                   : scratch.plane(index, work.width, work.height);
    };
    Plane& codes1 = colourPlane(2);
    Plane& codes2 = colourPlane(3);
    const int cells = (codes1.width() + 7) / 8;
    paintMulticolour(work.bits1, codes1, pensOf(d.VRam1Yes, d.VRAm1), cells);
    paintMulticolour(work.bits2, codes2, pensOf(d.VRam2Yes, d.VRAm2), cells);
    drawInterlaced(codes1, codes2, picture);
    // Two black frames blend to black, which this decoder draws as 010101.
    const int width = std::min(codes1.width(), picture.width());
    for (int y = 0; y < codes1.height(); ++y) {
        const std::span<std::uint8_t> row = picture.row(y);
        if (row.empty()) continue;
        for (std::uint8_t* p = row.data(); p < row.data() + 3 * width; p += 3)
            if ((p[0] | p[1] | p[2]) == 0) p[0] = p[1] = p[2] = 1;
    }
}

// Whether the definition accepts the file's length and load address.
bool definitionAccepts(const FormatDefinition& d, Bytes file) {
    return !((d.FileLengthYes && (d.FileLength < 0 || file.size() != static_cast<std::uint64_t>(d.FileLength))) ||
             (d.LoadAdressYes && d.LoadAdress != 0 && loadAddressOf(file) != d.LoadAdress));
}

}  // namespace

bool sniffDefinition(Bytes file, const FormatHint& hint) {
    // Without the definitions at hand only the extension can be looked at.
    return !hint.extension.empty() && file.size() > 0;
}

std::optional<Picture> decodeDefinition(Bytes whole, const FormatHint& hint, const Definitions& definitions,
                                        DecodeScratch& scratch) {
    const std::optional<FormatDefinition> found = definitions.definitionFor(hint.extension);
    if (!found) return std::nullopt;
    const FormatDefinition& d = *found;
    const Bytes file = fileArea(whole, kDefinitionFileArea);
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (definitionAccepts(d, whole)) draw(d, file, picture, scratch);
    // The decoded size: the definition's, or bytes of the file; nothing outside the 320 x 200
    // picture can have been drawn.
    const std::int64_t width = d.PixelsOffsetYes ? filePosition(file, d.PixOffsetX) : d.multicolour() ? 2 * d.PixelsX : d.PixelsX;
    const std::int64_t height = d.PixelsOffsetYes ? filePosition(file, d.PixOffsetY) : d.PixelsY;
    const int shownWidth = static_cast<int>(std::clamp<std::int64_t>(width, 0, kC64Width));
    const int shownHeight = static_cast<int>(std::clamp<std::int64_t>(height, 0, kC64Height));
    if (shownWidth == 0 || shownHeight == 0) return std::nullopt;
    if (shownWidth == kC64Width && shownHeight == kC64Height) return picture;
    Picture shown = picture.cropped(shownWidth, shownHeight);
    scratch.recycle(std::move(picture));
    return shown;
}

}  // namespace quillmar::pictures
