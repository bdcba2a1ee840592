/*
 * Resets both pictures, then unpacks, splits and colours the file through buffers the object keeps
 * between loads. Only a file of acceptable length and load address is drawn into Dib, but
 * finishLoad runs either way, so a refused file replaces the previous picture too.
 */
#include "core/pictures/loadstar_picture.h"

#include <algorithm>

#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr std::uint16_t kLoadstarLoadAddress = 0x4000;
constexpr std::size_t kBitmapEnd = 8000;
constexpr std::size_t kScreenEnd = 9000;
constexpr std::size_t kColourEnd = 10000;
// Room for the last section plus the overshoot of one run of 256.
constexpr std::size_t kUnpackedSize = kColourEnd + 256;

constexpr RunLengthScheme sectionRuns(std::uint8_t escape) {
    return {escape, RunOrder::CountValue, ZeroCount::Means256};
}

}  // namespace

// The planes get their fixed size here once; each load writes into them again.
TLoadPicL::TLoadPicL()
    : PictureDecoder(kTraits, 0, 0, 0, 0),
      unpacked_(kUnpackedSize, 0),
      bits_(kC64Width, kC64Height),
      codes_(kC64Width, kC64Height) {}

void TLoadPicL::LoadFromStream(MemoryStream& stream) {
    Bitmap = Picture24(kC64Width, kC64Height);
    Dib = Picture24(kC64Width, kC64Height);
    const std::size_t n = readFileArea(stream);
    if (n <= kMaxFileSize && loadAddress() == kLoadstarLoadAddress) {
        const Bytes file = fileBytes();
        const bool multicolour = byteAt(file, 2) == 0;
        const std::uint8_t background = byteAt(file, 4) & 15;
        // Needed because the buffer outlives a load: where a short file stops early, the last
        // picture's bytes would otherwise show through.
        std::fill(unpacked_.begin(), unpacked_.end(), std::uint8_t{0});
        RunUnpacker sections(file, unpacked_, multicolour ? 5 : 4);
        // The limits are offsets in the whole buffer, not section lengths: the screen section ends
        // at 9000, having filled about 1000 bytes after the bitmap.
        sections.unpack(sectionRuns(byteAt(file, 3)), kNoLimit, kBitmapEnd);
        sections.unpack(sectionRuns(0x00), kNoLimit, kScreenEnd);
        if (multicolour) sections.unpack(sectionRuns(0xFF), kNoLimit, kColourEnd);

        const Bytes u = unpacked_;
        splitCellBitmap(u, bits_);
        const auto pens = [&](int column, int y) {
            const auto cell = static_cast<std::size_t>(cellIndex(column, y));
            // Cell 999, the last of 40 x 25, reads offsets 8999 and 9999, the final bytes of its
            // two sections.
            return CellPens::of(u[kBitmapEnd + cell], u[kScreenEnd + cell], background);
        };
        if (multicolour)
            paintMulticolour(bits_, codes_, pens);
        else
            paintHires(bits_, codes_, pens);
        drawCodes(codes_, Dib);
    }
    finishLoad(kC64Width, kC64Height);
}

}  // namespace quillmar::pictures
