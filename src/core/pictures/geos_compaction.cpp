#include "core/pictures/geos_compaction.h"

#include <algorithm>

namespace quillmar::pictures {
namespace {

class Window {
public:
    Window(std::span<const std::uint8_t> data, std::uint8_t fill) : data_(data), fill_(fill) {}
    std::uint8_t operator[](std::size_t i) const { return i < data_.size() ? data_[i] : fill_; }

private:
    std::span<const std::uint8_t> data_;
    std::uint8_t fill_;
};

class Output {
public:
    explicit Output(std::span<std::uint8_t> out) : out_(out) {}
    bool full() const { return n_ >= out_.size(); }
    std::size_t written() const { return n_; }
    void put(std::uint8_t b) {
        if (n_ < out_.size()) out_[n_++] = b;
    }
    void fill(std::uint8_t b, std::size_t count) {
        const std::size_t k = std::min(count, out_.size() - n_);
        std::fill_n(out_.begin() + static_cast<std::ptrdiff_t>(n_), k, b);
        n_ += k;
    }

private:
    std::span<std::uint8_t> out_;
    std::size_t n_ = 0;
};

// One item of the bitmap compaction's count and unique kinds at p; returns the position after
// it. A big count inside a big count's unit is not a valid item and ends the unit.
std::size_t simpleItem(const Window& in, std::size_t p, std::size_t end, Output& out) {
    const std::uint8_t v = in[p];
    if (v == 0 || v == 128) return p + 2;
    if (v < 128) {
        out.fill(in[p + 1], v);
        return p + 2;
    }
    if (v <= 220) {
        const std::size_t n = v - 128u;
        for (std::size_t i = 0; i < n && !out.full(); ++i) out.put(in[p + 1 + i]);
        return p + 1 + n;
    }
    return end;
}

// Runs item(in, p, out) -> next p for each control byte before controlEnd, until the output
// is full.
template <class Item>
std::size_t eachControl(const GeosSource& source, std::span<std::uint8_t> out, Item&& item) {
    const Window in(source.data, source.fill);
    Output o(out);
    for (std::size_t p = source.begin; p < source.controlEnd && !o.full();) p = item(in, p, o);
    return o.written();
}

}  // namespace

std::size_t unpackGeoPaintStrip(const GeosSource& source, std::span<std::uint8_t> out) {
    return eachControl(source, out, [](const Window& in, std::size_t p, Output& o) -> std::size_t {
        const std::uint8_t v = in[p];
        if (v == 0 || v == 64 || v == 128) return p + 1;
        if (v < 64) {
            for (std::size_t i = 0; i < v; ++i) o.put(in[p + 1 + i]);
            return p + 1 + v;
        }
        if (v < 128) {
            for (int r = 0; r < v - 64 && !o.full(); ++r)
                for (std::size_t i = 0; i < 8; ++i) o.put(in[p + 1 + i]);
            return p + 9;
        }
        o.fill(in[p + 1], v - 128u);
        return p + 2;
    });
}

std::size_t unpackGeosBitmap(const GeosSource& source, std::span<std::uint8_t> out) {
    return eachControl(source, out, [](const Window& in, std::size_t p, Output& o) -> std::size_t {
        const std::uint8_t v = in[p];
        if (v <= 220) return simpleItem(in, p, p, o);
        // A big count: the unit of (v - 220) bytes is itself compacted data.
        const std::uint8_t repeat = in[p + 1];
        const std::size_t unitBegin = p + 2;
        const std::size_t unitEnd = unitBegin + (v - 220u);
        for (int r = 0; r < repeat && !o.full(); ++r)
            for (std::size_t q = unitBegin; q < unitEnd && !o.full();) q = simpleItem(in, q, unitEnd, o);
        return unitEnd;
    });
}

}  // namespace quillmar::pictures
