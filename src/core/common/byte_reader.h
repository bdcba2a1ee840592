// Bounds-checked reading of outside bytes (disk images, picture files, playlists).
//
// Every reader of a file goes through ByteReader: a read that would pass the end never
// touches memory outside the span. Callers choose per format what a short read means:
// `u8()`/`u16le()` throw ByteReader::OutOfRange, the `...Or()` forms return a fallback.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>

namespace quillmar {

using Bytes = std::span<const std::uint8_t>;

class ByteReader {
public:
    struct OutOfRange : std::out_of_range {
        using std::out_of_range::out_of_range;
    };

    explicit ByteReader(Bytes data) noexcept : data_(data) {}

    std::size_t size() const noexcept { return data_.size(); }
    std::size_t position() const noexcept { return pos_; }
    std::size_t remaining() const noexcept { return data_.size() - pos_; }
    bool atEnd() const noexcept { return pos_ >= data_.size(); }

    void seek(std::size_t offset) {
        if (offset > data_.size()) throw OutOfRange("seek past the end");
        pos_ = offset;
    }
    void skip(std::size_t count) { seek(checkedEnd(count)); }

    std::uint8_t u8() {
        if (pos_ >= data_.size()) throw OutOfRange("read past the end");
        return data_[pos_++];
    }
    std::uint16_t u16le() {
        const std::size_t end = checkedEnd(2);
        const auto v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ = end;
        return v;
    }
    Bytes bytes(std::size_t count) {
        const std::size_t end = checkedEnd(count);
        Bytes out = data_.subspan(pos_, count);
        pos_ = end;
        return out;
    }

    // Reads that yield a fallback instead of throwing, for formats where missing bytes are
    // defined to read as a fixed value.
    std::uint8_t u8Or(std::uint8_t fallback) noexcept {
        return pos_ < data_.size() ? data_[pos_++] : fallback;
    }

    // Random access without moving the position.
    std::uint8_t at(std::size_t offset) const {
        if (offset >= data_.size()) throw OutOfRange("offset past the end");
        return data_[offset];
    }
    std::uint8_t atOr(std::size_t offset, std::uint8_t fallback) const noexcept {
        return offset < data_.size() ? data_[offset] : fallback;
    }

private:
    std::size_t checkedEnd(std::size_t count) const {
        if (count > data_.size() - pos_) throw OutOfRange("read past the end");
        return pos_ + count;
    }

    Bytes data_;
    std::size_t pos_ = 0;
};

}  // namespace quillmar
