/*
 * Picks a memory layout by extension or load address, brings the file into one flat area by
 * copying or unpacking, then colours the two bitmaps separately and blends them. Since layout
 * offsets count from behind the load address, plain and packed files share the drawing steps. The
 * sniff and the decoder choose through the same function, so they agree on the family.
 */
#include "core/pictures/mci_decoder.h"

#include <algorithm>
#include <optional>

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

enum class Family { TruePaint, Drazlace, Ibm };

// Offsets from the first byte after the load address.
struct MciLayout {
    Family family;
    std::uint16_t loadAddress;
    // Length of an unpacked file including its two address bytes, also used as the output limit.
    // For True Paint the colour RAM ends at 0x4800 + 1000 = 19432, and 2 more give 19434.
    std::size_t plainLength;
    // Entry f belongs to frame f. Colour RAM and background are shared by both frames, and
    // Drazlace names the same screen twice because its frames share that as well.
    std::array<std::size_t, 2> bitmaps;
    std::array<std::size_t, 2> screens;
    std::size_t colourRam;
    std::size_t background;
};
constexpr MciLayout kTruePaint{Family::TruePaint, 0x9C00, 19434, {0x0400, 0x2400}, {0x0000, 0x4400}, 0x4800, 0x03E8};
constexpr MciLayout kDrazlace{Family::Drazlace, 0x5800, 18242, {0x0800, 0x2800}, {0x0400, 0x0400}, 0x0000, 0x2740};
constexpr MciLayout kIbm{Family::Ibm, 0x2000, 16194, {0x0000, 0x2000}, {0, 0}, 0, 0};

// IBM pictures carry no colours: black, dark grey, grey and white.
constexpr CellPens kIbmPens{0, 11, 12, 1};

constexpr std::uint16_t kBasicLoadAddress = 0x0801;  // files saved with a BASIC viewer in front
constexpr std::size_t kDrazlaceEscape = 15;
constexpr std::size_t kDrazlaceData = 16;

// The extension wins over the load address. A ".mci" file loading at 0x5800 is therefore taken as
// True Paint, and then refused by the sniff, rather than read as Drazlace.
std::optional<MciLayout> chooseLayout(bool mci, bool drl, bool ibm, std::uint16_t load) {
    if (mci) return kTruePaint;
    if (drl) return kDrazlace;
    if (ibm) return kIbm;
    // No extension of the family: a layout whose own load address the file carries.
    for (const MciLayout& l : {kTruePaint, kDrazlace, kIbm})
        if (l.loadAddress == load) return l;
    return std::nullopt;
}

}  // namespace

void unpackTruePaint(Bytes file, std::span<std::uint8_t> out, std::size_t outputLimit) {
    std::array<std::uint8_t, 9> code{};
    // The codes lie backwards in the file: code[0] at offset 139, down to code[8] at 131. The fill
    // values follow upwards from 140.
    for (std::size_t k = 0; k < code.size(); ++k) code[k] = byteAt(file, 139 - k);
    std::array<std::uint8_t, 4> fillValue{};
    for (std::size_t k = 0; k < fillValue.size(); ++k) fillValue[k] = byteAt(file, 140 + k);

    RunUnpacker u(file, out);
    std::size_t p = 274;
    while (p < file.size() && u.writePosition() < outputLimit) {
        const std::uint8_t b0 = file[p], b1 = byteAt(file, p + 1), b2 = byteAt(file, p + 2);
        // In the longer items the code comes after its operands, so the look-ahead must go from
        // three bytes to two before b0 may count as a code or literal. The bytes 7, 10, code[2]
        // write twelve sevens, since counts are stored less 2.
        if (b2 == code[2]) {
            u.fill(std::size_t{b1} + 2, b0);
            p += 3;
        } else if (b1 == code[0]) {
            u.fill(256, b0);
            p += 2;
        } else if (b1 == code[1]) {
            u.fill(2, b0);
            p += 2;
        } else if (b1 == code[4]) {
            // Here b0 is the count, not the value: 10 before code[4] writes twelve zeros.
            u.fill(std::size_t{b0} + 2, 0);
            p += 2;
        } else {
            // One-byte items: two zeros, one of the four fill values, or the byte itself when no
            // code matches.
            if (b0 == code[3]) u.fill(2, 0);
            else if (b0 == code[5]) u.put(fillValue[0]);
            else if (b0 == code[6]) u.put(fillValue[1]);
            else if (b0 == code[7]) u.put(fillValue[2]);
            else if (b0 == code[8]) u.put(fillValue[3]);
            else u.put(b0);
            p += 1;
        }
    }
}

namespace {

std::optional<MciLayout> layoutOf(Bytes file, const FormatHint& hint) {
    return chooseLayout(hint.is(".mci"), hint.is(".drl") || hint.is(".dlp"), hint.is(".ibm"), loadAddressOf(file));
}

}  // namespace

bool sniffMci(Bytes file, const FormatHint& hint) {
    const std::uint16_t load = loadAddressOf(file);
    const auto layout = layoutOf(file, hint);
    // The BASIC address matches no layout of its own, so such a file passes only if its extension
    // names the family.
    return layout && (load == layout->loadAddress || load == kBasicLoadAddress);
}

std::optional<Picture> decodeMci(Bytes whole, const FormatHint& hint, const Definitions&, DecodeScratch& scratch) {
    Picture picture = scratch.picture(kC64Width, kC64Height);
    if (!sniffMci(whole, hint)) return picture;
    const MciLayout layout = *layoutOf(whole, hint);
    const Bytes file = fileArea(whole, kMciFileArea);
    const std::size_t n = whole.size();
    // Both frames' planes are in use together until the blend, so bits and codes need four
    // different slots.
    Plane* codes[2] = {&scratch.plane(2, kC64Width, kC64Height), &scratch.plane(3, kC64Width, kC64Height)};
    const std::span<std::uint8_t> unpacked = scratch.area(0, kMciUnpackedArea);
    Plane* bits[2] = {&scratch.plane(0, kC64Width, kC64Height), &scratch.plane(1, kC64Width, kC64Height)};
    // IBM has no packer: whatever its length, its bytes are taken as stored.
    if (n == layout.plainLength || layout.family == Family::Ibm)
        RunUnpacker(file, unpacked, 2).copy(kNoLimit, layout.plainLength);
    else if (layout.family == Family::TruePaint)
        unpackTruePaint(file, unpacked, layout.plainLength);
    else
        unpackRuns(file, kDrazlaceData, unpacked, {byteAt(file, kDrazlaceEscape)}, kNoLimit, layout.plainLength);

    const Bytes u = unpacked;
    const std::uint8_t background = byteAt(u, layout.background);
    for (std::size_t f = 0; f < 2; ++f) {
        splitCellBitmap(bytesFrom(u, layout.bitmaps[f]), *bits[f]);
        paintMulticolour(*bits[f], *codes[f], [&](int column, int y) {
            // Returns before the cell lookup, as the zero screen and colour offsets of the IBM
            // layout are mere fillers; the background read above goes unused too.
            if (layout.family == Family::Ibm) return kIbmPens;
            const auto cell = static_cast<std::size_t>(cellIndex(column, y));
            return CellPens::of(byteAt(u, layout.screens[f] + cell), byteAt(u, layout.colourRam + cell), background);
        });
    }
    drawInterlaced(*codes[0], *codes[1], picture);
    return picture;
}

}  // namespace quillmar::pictures
