/*
 * Expands run-length packed bytes into a span the caller supplies, forward through RunUnpacker or
 * backward through a free function. The unpacker holds a read and a write position, and unpacking,
 * copying and filling each go on from where the last call left them, so a file of several parts
 * can be handled by a chain of calls.
 */
#include "core/pictures/rle.h"

#include <algorithm>

namespace quillmar::pictures {

void RunUnpacker::fill(std::size_t count, std::uint8_t value) noexcept {
    if (write_ < out_.size()) {
        const std::size_t room = std::min(count, out_.size() - write_);
        std::fill_n(out_.begin() + static_cast<std::ptrdiff_t>(write_), room, value);
    }
    // Advances by the full count, not by the room left: with 10 bytes of output, a run of 5 at
    // offset 8 stores 2 and leaves the position at 13.
    write_ += count;
}

void RunUnpacker::clearRest() noexcept {
    if (write_ < out_.size()) std::fill(out_.begin() + static_cast<std::ptrdiff_t>(write_), out_.end(), std::uint8_t{0});
}

void RunUnpacker::unpack(const RunLengthScheme& s, std::size_t itemsEnd, std::size_t outputLimit) {
    itemsEnd = std::min(itemsEnd, in_.size());
    while (read_ < itemsEnd && write_ < outputLimit) {
        const std::uint8_t b = at(read_);
        if (b != s.escape) {
            put(b);
            ++read_;
            continue;
        }
        std::size_t count;
        std::uint8_t value;
        if (s.wideCount) {
            // After the escape, $2C $01 gives $012C = 300; order and escapeRunsBelow are not
            // consulted for wide counts.
            count = static_cast<std::size_t>(at(read_ + 1) | at(read_ + 2) << 8);
            value = at(read_ + 3);
            read_ += 4;
        } else {
            const std::uint8_t first = at(read_ + 1);
            // With escapeRunsBelow at 3, escape and 2 write two escape bytes. A count of 0 taken
            // here writes nothing, even under Means256.
            if (s.order == RunOrder::CountValue && first < s.escapeRunsBelow) {
                fill(first, s.escape);
                read_ += 2;
                continue;
            }
            const std::uint8_t second = at(read_ + 2);
            count = s.order == RunOrder::CountValue ? first : second;
            value = s.order == RunOrder::CountValue ? second : first;
            read_ += 3;
        }
        if (count == 0 && s.zeroCount == ZeroCount::Means256) count = 256;
        fill(count, value);
    }
}

void RunUnpacker::copy(std::size_t end, std::size_t outputLimit) {
    end = std::min(end, in_.size());
    // Returning early keeps both subtractions below from wrapping when a position is already past
    // its limit.
    if (read_ >= end || write_ >= outputLimit) return;
    const std::size_t count = std::min(end - read_, outputLimit - write_);
    if (write_ < out_.size()) {
        const std::size_t room = std::min(count, out_.size() - write_);
        std::copy_n(in_.begin() + static_cast<std::ptrdiff_t>(read_), room,
                    out_.begin() + static_cast<std::ptrdiff_t>(write_));
    }
    read_ += count;
    write_ += count;
}

std::size_t unpackRuns(Bytes input, std::size_t start, std::span<std::uint8_t> output, const RunLengthScheme& scheme,
                       std::size_t itemsEnd, std::size_t outputLimit) {
    RunUnpacker u(input, output, start);
    u.unpack(scheme, itemsEnd, outputLimit);
    return u.writePosition();
}

void unpackBackwardRuns(Bytes input, std::size_t start, std::span<std::uint8_t> output, std::size_t firstWrite,
                        std::uint8_t escape) {
    // `next` is one past the offset to write next; 0 means offset 0 has been written.
    std::size_t next = firstWrite + 1;
    auto put = [&](std::uint8_t v) {
        --next;
        // Offsets beyond the output are dropped but still counted down, so later bytes keep their
        // places.
        if (next < output.size()) output[next] = v;
    };
    for (std::size_t p = start; p < input.size() && next > 0;) {
        if (byteAt(input, p + 2) == escape) {
            const std::uint8_t value = input[p];
            std::size_t count = byteAt(input, p + 1);
            while (count-- > 0 && next > 0) put(value);
            p += 3;
        } else {
            put(input[p]);
            ++p;
        }
    }
}

}  // namespace quillmar::pictures
