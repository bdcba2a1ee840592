#include "core/pictures/ini_picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <span>

#include "core/pictures/cell_rules.h"
#include "core/pictures/load_scratch.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr Rgb kDrawnBlack = 0x010101;

constexpr Palette iniPalette() {
    Palette p = C64Palette;
    p[kBlack] = kDrawnBlack;
    return p;
}

bool sameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::uint8_t low8(int v) { return static_cast<std::uint8_t>(v & 0xFF); }

}  // namespace

IniFormatDefinition IniFormatDefinition::read(const DefinitionsFile& file, const std::string& section, bool allKeys) {
    IniFormatDefinition d;
    const auto flag = [&](const char* key) { return file.readFlag(section, key); };
    const auto number = [&](const char* key) { return file.readNumber(section, key); };
    const auto numberOr = [&](const char* key, const char* fallback) { return file.readNumber(section, key, fallback); };

    d.FileExt = file.readString(section, "FileExt", "");
    d.Name = file.readString(section, "Name", "");
    if ((d.LoadAdressYes = flag("LoadAdressYes"))) d.LoadAdress = number("LoadAdress");
    if ((d.FileLengthYes = flag("FileLengthYes"))) d.FileLength = number("FileLength");
    if (allKeys) d.HeaderLength = low8(numberOr("HeaderLength", "0"));
    d.Packd = flag("Packd");
    if ((d.PackIf = flag("PackIf"))) {
        d.PackByteNum = number("PackByteNum");
        d.CheckPackByte = low8(number("CheckPackByte"));
    }
    if ((d.IfPackByte = flag("IfPackByte"))) d.PackByte = low8(number("PackByte"));
    if ((d.IfPackOffset = flag("IfPackOffset"))) d.PackOffset = number("PackOffset");
    if (allKeys) d.PackByteFirst = flag("PackByteFirst");
    if ((d.Bitmap1Yes = flag("Bitmap1Yes"))) d.Bitmap1 = number("Bitmap1");
    if ((d.VRam1Yes = flag("VRam1Yes"))) d.VRAm1 = number("VRAm1");
    d.CRamYes = flag("CRamYes");
    const std::string cram = file.readString(section, "CRAm", "");
    if (d.CRamYes) d.CRAm = parseDefinitionNumber(cram);
    if (allKeys) d.OneCRam = flag("OneCRam");
    if ((d.BRam1Yes = flag("BRam1Yes"))) {
        d.BRAm1 = number("BRAm1");
        d.BRAm1IsZero = d.BRAm1 == 0;
    }
    d.OneByte = flag("OneByte");
    if (allKeys) {
        if ((d.Bitmap2Yes = flag("Bitmap2Yes"))) d.Bitmap2 = number("Bitmap2");
        if ((d.VRam2Yes = flag("VRam2Yes"))) d.VRAm2 = number("VRAm2");
        if ((d.BRam2Yes = flag("BRam2Yes"))) {
            d.BRAm2 = number("BRAm2");
            d.FromLine = low8(number("FromLine"));
        }
        d.BMOnly = flag("BMOnly");
    }
    if ((d.PixelsVarYes = flag("PixelsVarYes"))) {
        d.PixelsX = numberOr("PixelsX", "160");
        d.PixelsY = numberOr("PixelsY", "200");
    } else {
        if (flag("Pixels320")) d.PixelsX = 320;
        if (flag("Pixels160")) d.PixelsX = 160;
        d.PixelsY = 200;
    }
    if ((d.PixelsOffsetYes = flag("PixelsOffsetYes"))) {
        d.PixOffsetX = numberOr("PixOffsetX", "1");
        d.PixOffsetY = numberOr("PixOffsetY", "1");
    }
    return d;
}

TIniPicL::TIniPicL() : PictureDecoder(kTraits, kC64Width, kC64Height, kC64Width, kC64Height) {}

namespace {

struct LookUpResult {
    bool found = false;
    IniFormatDefinition definition;
};

// The definition `file` gives an extension, found as lookUp describes. Every load of a pass
// asks the same few questions of the same (unchanged, hence shared) file: the last answers
// are kept per thread, each with the file it came from, so a changed file is asked again.
const LookUpResult& findDefinition(std::shared_ptr<const DefinitionsFile> file, const std::string& extension,
                                   bool allKeys) {
    struct Entry {
        std::shared_ptr<const DefinitionsFile> file;
        std::string extension;
        bool allKeys = false;
        LookUpResult result;
    };
    thread_local std::array<Entry, 8> cache;
    thread_local std::size_t next = 0;
    for (const Entry& e : cache)
        if (e.file == file && e.allKeys == allKeys && e.extension == extension) return e.result;

    LookUpResult result;
    // The count is kept in one byte.
    const std::uint8_t count = low8(file->readInteger("Formats", "Num", 0));
    for (int n = 1; n <= count; ++n) {
        const std::string section = "Format" + std::to_string(n);
        if (!sameText(file->readString(section, "FileExt", ""), extension)) continue;
        result.definition = IniFormatDefinition::read(*file, section, allKeys);
        result.found = true;
    }
    Entry& e = cache[next++ % cache.size()];
    e = {std::move(file), extension, allKeys, std::move(result)};
    return e.result;
}

}  // namespace

bool TIniPicL::lookUp(const char* fileName, bool allKeys) {
    const LookUpResult& r = findDefinition(DefinitionsFile::openShared(fileName), Extension, allKeys);
    // Only a complete reading replaces the definition in force.
    if (r.found) definition_ = r.definition;
    return r.found;
}

std::uint8_t TIniPicL::filePosition(int position) const {
    return position >= 1 ? byteAt(fileBytes(), static_cast<std::size_t>(position - 1)) : std::uint8_t{0};
}

void TIniPicL::SelectFormat(const std::string& ext) {
    Extension = ext;
    lookUp(kSelectFile, false);
}

void TIniPicL::LoadFromStream(MemoryStream& stream) {
    lookUp(kLoadFile, true);
    readFileArea(stream);
    decode();
    empty_ = false;
    // The decoded size applies to Bitmap only; Dib stays 320 x 200.
    const IniFormatDefinition& d = definition_;
    int width = d.PixelsOffsetYes ? filePosition(d.PixOffsetX) : d.multicolour() ? 2 * d.PixelsX : d.PixelsX;
    int height = d.PixelsOffsetYes ? filePosition(d.PixOffsetY) : d.PixelsY;
    // Nothing outside Dib can have been drawn.
    width = std::clamp(width, 0, Dib.width());
    height = std::clamp(height, 0, Dib.height());
    Bitmap.setSize(width, height);
    Bitmap.copyFrom(Dib, 0, 0);
    width_ = kC64Width;
    height_ = kC64Height;
    Changed();
}

// What one load works on: the unpacked data U, a bit plane per bitmap and the size of the
// drawn area.
struct TIniPicL::Work {
    Bytes u;
    const Plane& bits1;
    const Plane& bits2;
    int width;
    int height;
};

void TIniPicL::decode() {
    const IniFormatDefinition& d = definition_;
    const std::size_t length = fileSize();
    const std::uint16_t load = loadAddress();
    if ((d.FileLengthYes && (d.FileLength < 0 || length != static_cast<std::size_t>(d.FileLength))) ||
        (d.LoadAdressYes && d.LoadAdress != 0 && load != d.LoadAdress)) {
        Dib.clear();
        return;
    }

    LoadScratch& scratch = LoadScratch::local();
    const Bytes file = fileBytes();
    const std::size_t start = d.HeaderLength > 0 ? d.HeaderLength : d.LoadAdressYes ? 2 : 0;
    const bool packed = d.PackIf ? filePosition(d.PackByteNum) != d.CheckPackByte : d.Packd;
    const std::uint8_t escape = d.IfPackOffset ? filePosition(d.PackOffset) : d.PackByte;
    const std::span<std::uint8_t> unpacked = scratch.areaToOverwrite(0, kUnpackedSize);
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
    Dib.clearAround(drawnWidth, drawnHeight);
    const Bytes u = unpacked;
    // A bit plane the split fills whole needs no clearing first.
    const bool splitFillsPlane = shownCells == kCellsPerRow && cellRows == kCellRows;
    const auto bitPlane = [&](std::size_t index) -> Plane& {
        return splitFillsPlane ? scratch.planeToOverwrite(index, kC64Width, kC64Height)
                               : scratch.plane(index, kC64Width, kC64Height);
    };
    const auto split = [&](int base, Plane& plane) {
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
        paintInterlaced({u, bits1, bits2, drawnWidth, drawnHeight});
    } else {
        paintSingle({u, bits1, bits1, drawnWidth, drawnHeight}, multicolour);
    }
}

namespace {

// U[offset], 0 outside the unpacked data.
std::uint8_t unpackedAt(Bytes u, std::int64_t offset) {
    return offset >= 0 && static_cast<std::uint64_t>(offset) < u.size() ? u[static_cast<std::size_t>(offset)] : std::uint8_t{0};
}

// The pens of a cell: the screen byte at screenAt (none: lower = background, upper = 0) and
// the colour RAM at colourAt (none: 0), both offsets into U.
CellPens cellPens(Bytes u, std::uint8_t background, std::optional<std::int64_t> screenAt,
                  std::optional<std::int64_t> colourAt) {
    CellPens p;
    p.background = background;
    p.lower = background;
    if (screenAt) {
        const std::uint8_t s = unpackedAt(u, *screenAt);
        p.upper = s >> 4;
        p.lower = s & 15;
    }
    if (colourAt) p.colour = unpackedAt(u, *colourAt) & 15;
    return p;
}

// Colour RAM of a cell: one byte for all with "OneCRam", else CRAm - base + cell.
std::optional<std::int64_t> colourRamAt(const IniFormatDefinition& d, std::int64_t cell, int base) {
    if (d.OneCRam) return std::int64_t{d.CRAm} - 2;
    if (d.CRamYes) return std::int64_t{d.CRAm} - base + cell;
    return std::nullopt;
}

std::optional<std::int64_t> when(bool present, std::int64_t offset) {
    return present ? std::optional<std::int64_t>(offset) : std::nullopt;
}

}  // namespace

void TIniPicL::paintSingle(const Work& work, bool multicolour) {
    const IniFormatDefinition& d = definition_;
    const Bytes u = work.u;
    std::uint8_t background = kBlack;
    if (d.BRam1Yes)
        background = d.BRAm1IsZero ? kWhite : unpackedAt(u, std::int64_t{d.BRAm1} + (d.LoadAdressYes ? -1 : 1)) & 15;
    // One screen and colour byte per cell: its pens are worked out once, not per line.
    std::array<CellPens, kCellsPerRow * kCellRows> cellTable;
    for (int cell = 0; cell < kCellsPerRow * kCellRows; ++cell)
        cellTable[static_cast<std::size_t>(cell)] =
            cellPens(u, background, when(d.VRam1Yes, std::int64_t{d.VRAm1} - 2 + cell), colourRamAt(d, cell, 2));
    const auto pens = [&](int column, int y) -> const CellPens& {
        return cellTable[static_cast<std::size_t>(cellIndex(column, y))];
    };
    const DrawArea area{work.width, work.height};
    const int cells = (work.width + 7) / 8;
    if (multicolour)
        drawMulticolour(work.bits1, Dib, pens, iniPalette(), area, cells);
    else
        drawHires(work.bits1, Dib, pens, iniPalette(), area, cells);
}

// Two bitmaps shown in turn: each output pixel pair is worked out once per bitmap, with a
// screen RAM per line of the cell, and the two colours blend through MixTable.
void TIniPicL::paintInterlaced(const Work& work) {
    const IniFormatDefinition& d = definition_;
    const Bytes u = work.u;
    const auto background = [&](int y) -> std::uint8_t {
        if (!d.BRam1Yes) return kBlack;
        if (d.BRam2Yes && y >= d.FromLine) return unpackedAt(u, std::int64_t{d.BRAm2} + y - d.FromLine) & 15;
        if (d.BRAm1IsZero) return kWhite;
        return unpackedAt(u, std::int64_t{d.BRAm1} + (d.OneByte ? 0 : y)) & 15;
    };
    const auto pensOf = [&](bool hasScreen, int screen) {
        return [&, hasScreen, screen](int column, int y) {
            if (d.BMOnly) return CellPens{kWhite, 12, 15, kBlack};
            const std::int64_t cell = cellIndex(column, y);
            return cellPens(u, background(y), when(hasScreen, std::int64_t{screen} - 1 + 1024 * (y % 8) + cell),
                            colourRamAt(d, cell, 1));
        };
    };
    // A colour plane whose width is no multiple of 8 is cleared first, to be safe at its
    // cut last cell.
    LoadScratch& scratch = LoadScratch::local();
    const auto colourPlane = [&](std::size_t index) -> Plane& {
        return work.width % 8 == 0 ? scratch.planeToOverwrite(index, work.width, work.height)
                                   : scratch.plane(index, work.width, work.height);
    };
    Plane& codes1 = colourPlane(2);
    Plane& codes2 = colourPlane(3);
    const int cells = (codes1.width() + 7) / 8;
    paintMulticolour(work.bits1, codes1, pensOf(d.VRam1Yes, d.VRAm1), cells);
    paintMulticolour(work.bits2, codes2, pensOf(d.VRam2Yes, d.VRAm2), cells);
    drawInterlaced(codes1, codes2, Dib);
    // Two black frames blend to black, which this decoder draws as 010101.
    const int width = std::min(codes1.width(), Dib.width());
    for (int y = 0; y < codes1.height(); ++y) {
        const std::span<std::uint8_t> row = Dib.row(y);
        if (row.empty()) continue;
        for (std::uint8_t* p = row.data(); p < row.data() + 3 * width; p += 3)
            if ((p[0] | p[1] | p[2]) == 0) p[0] = p[1] = p[2] = 1;
    }
}

}  // namespace quillmar::pictures
