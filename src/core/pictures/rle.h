// Run-length unpacking for the escape-byte schemes of the C64 picture formats.
//
// An item is either a literal byte or a run introduced by the escape byte. The families
// differ only in details, which RunLengthScheme names: the order of count and value, what a
// count of 0 means, a two-byte count, and short escape-only runs. Where a format stops
// (items start only before some read position, output ends after some count, the item under
// way being written whole) is given to unpack() by the decoder.
//
// Safety: the output span is the work area; bytes of a run that fall past its end are
// dropped, never written. Input bytes an item needs past the end of the input read as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>

#include "core/pictures/plane.h"

namespace quillmar::pictures {

enum class RunOrder {
    CountValue,  // escape, count, value
    ValueCount,  // escape, value, count
};

enum class ZeroCount {
    Nothing,   // a count of 0 writes nothing
    Means256,  // a count of 0 writes 256 bytes
};

struct RunLengthScheme {
    std::uint8_t escape = 0;
    RunOrder order = RunOrder::CountValue;
    ZeroCount zeroCount = ZeroCount::Nothing;
    // The count is two bytes, low byte first, before the value.
    bool wideCount = false;
    // A count below this stands for that many copies of the escape byte itself, and the
    // item is two bytes long (0: no such runs).
    unsigned escapeRunsBelow = 0;
};

inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

class RunUnpacker {
public:
    RunUnpacker(Bytes input, std::span<std::uint8_t> output, std::size_t readPosition = 0,
                std::size_t writePosition = 0) noexcept
        : in_(input), out_(output), read_(readPosition), write_(writePosition) {}

    // Unpacks items while an item starts before `itemsEnd` (clipped to the input) and fewer
    // than `outputLimit` bytes stand in the output.
    void unpack(const RunLengthScheme& scheme, std::size_t itemsEnd = kNoLimit, std::size_t outputLimit = kNoLimit);

    // Copies input bytes from the read position while it is before `end` and fewer than
    // `outputLimit` bytes stand in the output (a file stored plainly).
    void copy(std::size_t end = kNoLimit, std::size_t outputLimit = kNoLimit);

    // Writes `count` copies of `value` at the write position (clipped to the output).
    void fill(std::size_t count, std::uint8_t value) noexcept;
    void put(std::uint8_t value) noexcept { fill(1, value); }

    // Zeroes the output from the write position on: with a write position that started at 0,
    // an output area that was not cleared beforehand then reads as if it had been.
    void clearRest() noexcept;

    std::size_t readPosition() const noexcept { return read_; }
    // Counts every byte a run produced, also those dropped past the output's end.
    std::size_t writePosition() const noexcept { return write_; }

private:
    std::uint8_t at(std::size_t offset) const noexcept { return byteAt(in_, offset); }

    Bytes in_;
    std::span<std::uint8_t> out_;
    std::size_t read_;
    std::size_t write_;
};

// The common call: unpack input[start ..] into output from offset 0; returns the count of
// bytes produced.
std::size_t unpackRuns(Bytes input, std::size_t start, std::span<std::uint8_t> output, const RunLengthScheme& scheme,
                       std::size_t itemsEnd = kNoLimit, std::size_t outputLimit = kNoLimit);

// Backward packing: items are read forward from `start`, output is written backward from
// offset `firstWrite` down to 0. An item whose third byte is the escape is value, count,
// escape (count copies of value); any other byte stands for itself. Stops at the end of the
// input or once offset 0 is written; a run that would pass offset 0 is cut there.
void unpackBackwardRuns(Bytes input, std::size_t start, std::span<std::uint8_t> output, std::size_t firstWrite,
                        std::uint8_t escape);

}  // namespace quillmar::pictures
