#include "core/pictures/print_graphics.h"

#include <algorithm>

#include "core/pictures/area_saving.h"
#include "core/pictures/cell_rules.h"
#include "core/pictures/rle.h"

namespace quillmar::pictures {

namespace {

constexpr int kCell = 8;

int roundUpToCell(int v) { return v <= 0 ? 0 : (v + kCell - 1) / kCell * kCell; }

}  // namespace

// ---- shared ----------------------------------------------------------------------------

MonochromeDecoder::MonochromeDecoder(const DecoderTraits& traits, std::size_t savedBytes, MonochromeSize sizeRule)
    : PictureDecoder(traits, 0, 0, 0, 0), savedBytes_(savedBytes), sizeRule_(sizeRule) {}

Bytes MonochromeDecoder::beginLoad(MemoryStream& stream) {
    Dib = Picture24();
    Bitmap = Picture24();
    readFileArea(stream);
    return fileBytes();
}

Plane& MonochromeDecoder::startGrid(int width, int height) {
    bits_.resize(width, height);
    return bits_;
}

void MonochromeDecoder::drawGrid(bool setBitsWhite) {
    Palette ink = C64Palette;
    if (!setBitsWhite) std::swap(ink[0], ink[1]);
    Dib = Picture24(bits_.width(), bits_.height());
    drawCodes(bits_, Dib, ink);
}

void MonochromeDecoder::finish() {
    empty_ = false;
    Bitmap.setSize(Dib.width(), Dib.height());
    Bitmap.copyFrom(Dib, 0, 0);
    applyDefaultSize();
    Changed();
}

void MonochromeDecoder::applyDefaultSize() {
    switch (sizeRule_) {
        case MonochromeSize::OfBitmap:
            width_ = Bitmap.width();
            height_ = Bitmap.height();
            break;
        case MonochromeSize::Default: PictureDecoder::applyDefaultSize(); break;
        case MonochromeSize::Untouched: break;
    }
}

void MonochromeDecoder::SaveToStream(MemoryStream& stream) {
    if (empty_) return;
    saveAreaTo(stream, fileArea().first(std::min(savedBytes_, fileArea().size())));
}

// ---- Printfox -----------------------------------------------------------------------------
// "B": 40 x 25 cells, "G": 80 x 50 cells, "P": the size in bytes 1 (rows) and 2 (columns)
// and a zero-ended text before the data. All pack with escape $9B; "B" and "G" carry a
// two-byte count. Items start only before the last 5 ("B", "G") or 9 ("P") bytes.

TPFoxPicL::TPFoxPicL() : MonochromeDecoder(kTraits, 80000, MonochromeSize::OfBitmap), unpacked_(kUnpackedSize, 0) {}

void TPFoxPicL::LoadFromStream(MemoryStream& stream) {
    const Bytes file = beginLoad(stream);
    const std::uint8_t kind = byteAt(file, 0);
    if (kind == 'B' || kind == 'G' || kind == 'P') {
        int columns = kind == 'B' ? 40 : 80;
        int rows = kind == 'B' ? 25 : 50;
        std::size_t start = 1;
        std::size_t tail = 5;
        RunLengthScheme scheme{0x9B, RunOrder::CountValue, ZeroCount::Nothing, true};
        if (kind == 'P') {
            rows = byteAt(file, 1);
            columns = byteAt(file, 2);
            const auto end = file.size() > 3 ? std::find(file.begin() + 3, file.end(), 0) : file.end();
            start = end == file.end() ? file.size() : static_cast<std::size_t>(end - file.begin()) + 1;
            tail = 9;
            scheme = {0x9B, RunOrder::CountValue, ZeroCount::Means256};
        }
        std::fill(unpacked_.begin(), unpacked_.end(), std::uint8_t{0});
        unpackRuns(file, start, unpacked_, scheme, file.size() > tail ? file.size() - tail : 0);
        splitCellBitmap(unpacked_, startGrid(columns * kCell, rows * kCell), columns, rows);
        drawGrid(false);
    }
    finish();
}

// ---- FGM ----------------------------------------------------------------------------------
// Width in cells at 0, height in lines at 2-3, packed cells from 7: a control byte below 128
// copies that many bytes, one of 128 or more repeats the next byte (control - 128) times.

TFgmPicL::TFgmPicL() : MonochromeDecoder(kTraits, 24001, MonochromeSize::Default), unpacked_(kUnpackedSize, 0) {}

void TFgmPicL::LoadFromStream(MemoryStream& stream) {
    const Bytes file = beginLoad(stream);
    const int columns = byteAt(file, 0);
    int height = byteAt(file, 2) | byteAt(file, 3) << 8;
    // Lines below what the unpacked area can fill would only ever be blank: a damaged
    // height must not make a picture of hundreds of megabytes.
    if (columns > 0) {
        const auto bytesPerCellRow = static_cast<std::size_t>(columns) * kCell;
        const auto reachable = static_cast<int>((kUnpackedSize + bytesPerCellRow - 1) / bytesPerCellRow) * kCell;
        height = std::min(height, reachable);
    }

    std::fill(unpacked_.begin(), unpacked_.end(), std::uint8_t{0});
    RunUnpacker out({}, unpacked_);
    for (std::size_t p = 7; p < file.size() && out.writePosition() < unpacked_.size();) {
        const std::uint8_t control = file[p];
        if (control < 128) {
            for (std::size_t i = 1; i <= control; ++i) out.put(byteAt(file, p + i));
            p += 1 + control;
        } else {
            out.fill(control - 128u, byteAt(file, p + 1));
            p += 2;
        }
    }
    splitCellBitmap(unpacked_, startGrid(columns * kCell, height), columns, height / kCell);
    drawGrid(false);
    finish();
}

// ---- Print Shop ---------------------------------------------------------------------------
// After the load address, lines of 6 bytes (48 x 45) in a file below 574 bytes, else of 11
// bytes (88 x 52).

TPShopPicL::TPShopPicL() : MonochromeDecoder(kTraits, 1000, MonochromeSize::OfBitmap) {}

void TPShopPicL::LoadFromStream(MemoryStream& stream) {
    beginLoad(stream);
    const bool small = fileSize() < 574;
    const int bytesPerLine = small ? 6 : 11;
    const int lines = small ? 45 : 52;
    splitLineBitmap(fileArea().subspan(2), startGrid(bytesPerLine * kCell, lines), bytesPerLine, lines);
    drawGrid(false);
    finish();
}

// ---- Print Master -------------------------------------------------------------------------
// 88 x 52: line j is 11 bytes at 8 + 12 j. Shorter files than the last line's end are refused.

TPMasterPicL::TPMasterPicL() : MonochromeDecoder(kTraits, 1000, MonochromeSize::OfBitmap) {}

void TPMasterPicL::LoadFromStream(MemoryStream& stream) {
    constexpr int kBytesPerLine = 11;
    constexpr int kLines = 52;
    constexpr std::size_t kLineStride = 12;
    constexpr std::size_t kFirstLine = 8;
    constexpr std::size_t kMinFileSize = kFirstLine + kLineStride * (kLines - 1) + kBytesPerLine;  // 631
    beginLoad(stream);
    if (fileSize() >= kMinFileSize) {
        splitLineBitmap(fileArea().subspan(kFirstLine), startGrid(kBytesPerLine * kCell, kLines), kBytesPerLine, kLines,
                        kLineStride);
        drawGrid(false);
    }
    finish();
}

// ---- Newsroom -----------------------------------------------------------------------------
// Loaded at $A000; bytes 4-5 and 6-7 give the height and width, byte 8 (and 9) where the
// lines start. Set bits are white.

TNewsPicL::TNewsPicL() : MonochromeDecoder(kTraits, 20001, MonochromeSize::Untouched) {}

void TNewsPicL::LoadFromStream(MemoryStream& stream) {
    const Bytes file = beginLoad(stream);
    if (loadAddress() == 0xA000) {
        const int height = roundUpToCell(byteAt(file, 5) - byteAt(file, 4));
        const int width = roundUpToCell(byteAt(file, 7) - byteAt(file, 6) + 1);
        const std::uint8_t blocks = byteAt(file, 8);
        // Byte 8 = 0 with byte 9 other than 0 or $FF is not a known header; it is read as the
        // plain 26-byte one.
        const std::size_t start = blocks > 0 ? 26 + 13u * blocks : byteAt(file, 9) == 0xFF ? 10 : 26;
        splitLineBitmap(fileArea().subspan(start), startGrid(width, height), width / kCell, height);
        drawGrid(true);
    }
    finish();
}

}  // namespace quillmar::pictures
