#include "core/pictures/amica_picture.h"

#include "core/pictures/area_saving.h"
#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr std::uint16_t kAmicaLoadAddress = 0x4000;
constexpr RunLengthScheme kAmicaRuns{0xC2, RunOrder::CountValue, ZeroCount::Nothing};
// Unpacking stops after the item that reaches this many bytes.
constexpr std::size_t kUnpackedLimit = 10001;
constexpr std::size_t kScreenOffset = 8000;
constexpr std::size_t kColourOffset = 9000;
constexpr std::size_t kBackgroundOffset = 10000;

}  // namespace

TAmicaPicL::TAmicaPicL()
    : PictureDecoder(kTraits, 0, 0, kC64Width, kC64Height), bits_(kC64Width, kC64Height), codes_(kC64Width, kC64Height) {}

void TAmicaPicL::LoadFromStream(MemoryStream& stream) {
    Dib = Picture24(kC64Width, kC64Height);
    bits_.clear();
    const std::size_t n = readFileArea(stream);
    const Bytes unpacked = fileArea().subspan(kUnpackedOffset);
    if (n < kFileLimit && loadAddress() == kAmicaLoadAddress) {
        // The file lies below the unpacked data, so reading and writing never overlap.
        unpackRuns(fileBytes(), 2, mutableFileArea().subspan(kUnpackedOffset), kAmicaRuns, kNoLimit, kUnpackedLimit);
        splitCellBitmap(unpacked, bits_);
        background_ = unpacked[kBackgroundOffset] & 15;
    }
    // An undecoded file keeps the cleared plane: all pixels take the background.
    paintMulticolour(bits_, codes_, [&](int column, int y) {
        const auto cell = static_cast<std::size_t>(cellIndex(column, y));
        return CellPens::of(unpacked[kScreenOffset + cell], unpacked[kColourOffset + cell], background_);
    });
    drawCodes(codes_, Dib);
    finishLoad(kC64Width, kC64Height);
}

void TAmicaPicL::SaveToStream(MemoryStream& stream) {
    if (empty_) return;
    saveAreaTo(stream, fileArea().first(kUnpackedOffset));
}

}  // namespace quillmar::pictures
