#include "core/thumbnails/hermite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>


namespace quillmar::thumbnails {
namespace {

using pictures::Picture;

constexpr double kSupport = 1.0;

// The taps of one output pixel: source indices [first, first + weights.size()).
struct Taps {
    int first = 0;
    std::vector<float> weights;
};

// Maps output pixel centres onto the source axis and gathers the kernel's taps for each.
std::vector<Taps> buildTaps(int sourceSize, int targetSize) {
    std::vector<Taps> out(static_cast<std::size_t>(targetSize));
    const double scale = static_cast<double>(targetSize) / sourceSize;
    const double widen = scale < 1.0 ? 1.0 / scale : 1.0;  // shrinking: stretch the kernel
    const double radius = kSupport * widen;
    for (int i = 0; i < targetSize; ++i) {
        const double centre = (i + 0.5) / scale - 0.5;
        const int lo = std::max(0, static_cast<int>(std::floor(centre - radius)));
        const int hi = std::min(sourceSize - 1, static_cast<int>(std::ceil(centre + radius)));
        Taps& t = out[static_cast<std::size_t>(i)];
        t.first = lo;
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double w = hermiteKernel((centre - j) / widen);
            t.weights.push_back(static_cast<float>(w));
            sum += w;
        }
        if (sum <= 0) {  // centre outside every kernel: take the nearest pixel
            const int nearest = std::clamp(static_cast<int>(std::lround(centre)), 0, sourceSize - 1);
            t.first = nearest;
            t.weights.assign(1, 1.0f);
            continue;
        }
        for (float& w : t.weights) w = static_cast<float>(w / sum);
        // A tap of weight 0 adds nothing (the sums never hold -0), so the end ones are dropped.
        std::size_t lead = 0;
        while (lead + 1 < t.weights.size() && t.weights[lead] == 0.0f) ++lead;
        while (t.weights.size() > lead + 1 && t.weights.back() == 0.0f) t.weights.pop_back();
        t.weights.erase(t.weights.begin(), t.weights.begin() + static_cast<std::ptrdiff_t>(lead));
        t.first += static_cast<int>(lead);
    }
    return out;
}

// Eight floats worked on at once. Each lane gets exactly the operations a plain loop would
// do, in the same order, so the vector and the plain build give the same thumbnails.
// (Lanes never pass by value: without wider registers that would change the calling
// convention.)
#if defined(__GNUC__)
using Lanes = float __attribute__((vector_size(32)));
inline void addWeighted(Lanes& acc, float w, const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    acc += w * v;
}
inline void store(float* p, const Lanes& v) { std::memcpy(p, &v, sizeof v); }
#else
struct Lanes {
    std::array<float, 8> v{};
};
inline void addWeighted(Lanes& acc, float w, const float* p) {
    for (std::size_t i = 0; i < 8; ++i) acc.v[i] += w * p[i];
}
inline void store(float* p, const Lanes& v) { std::memcpy(p, v.v.data(), sizeof v.v); }
#endif

constexpr std::size_t kLanes = 8;
constexpr std::size_t kBlock = 4 * kLanes;  // values summed in registers at a time

// Wider registers are picked at run time on processors that have them. Not under the
// sanitizers: their run-time is not ready when the choice is made at start-up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
#define QUILLMAR_WIDER_REGISTERS __attribute__((target_clones("avx2", "default")))
#else
#define QUILLMAR_WIDER_REGISTERS
#endif

// Pass 1, columns: output row y (`values` floats at tall + y * values) is the weighted sum of
// whole source rows, summed from 0 in tap order. Summing rows keeps the inner loop
// contiguous, and shrinking the height first leaves the second pass few rows to work on.
// Source rows are turned into floats once, into a ring that holds one output row's taps.
QUILLMAR_WIDER_REGISTERS
void sumRows(const Picture& source, const std::vector<Taps>& taps, float* tall, std::vector<float>& ring,
             std::vector<int>& ringRow) {
    const std::size_t values = static_cast<std::size_t>(source.width()) * 3;
    std::size_t ringRows = 1;
    for (const Taps& t : taps) ringRows = std::max(ringRows, t.weights.size());
    // ringRow: the source row each slot holds, -1: none.
    ring.resize(ringRows * values);
    ringRow.assign(ringRows, -1);
    std::vector<const float*> rows;
    for (std::size_t y = 0; y < taps.size(); ++y) {
        const Taps& t = taps[y];
        rows.clear();
        for (std::size_t k = 0; k < t.weights.size(); ++k) {
            const int r = t.first + static_cast<int>(k);
            const std::size_t slot = static_cast<std::size_t>(r) % ringRows;
            float* row = ring.data() + slot * values;
            if (ringRow[slot] != r) {
                const std::uint8_t* in = source.row(r).data();
                for (std::size_t v = 0; v < values; ++v) row[v] = static_cast<float>(in[v]);
                ringRow[slot] = r;
            }
            rows.push_back(row);
        }
        const float* w = t.weights.data();
        const std::size_t n = t.weights.size();
        std::size_t v = 0;
        for (; v + kBlock <= values; v += kBlock) {
            Lanes a0{}, a1{}, a2{}, a3{};
            for (std::size_t k = 0; k < n; ++k) {
                const float* p = rows[k] + v;
                addWeighted(a0, w[k], p);
                addWeighted(a1, w[k], p + kLanes);
                addWeighted(a2, w[k], p + 2 * kLanes);
                addWeighted(a3, w[k], p + 3 * kLanes);
            }
            float* out = tall + y * values + v;
            store(out, a0);
            store(out + kLanes, a1);
            store(out + 2 * kLanes, a2);
            store(out + 3 * kLanes, a3);
        }
        for (; v < values; ++v) {
            float a = 0;
            for (std::size_t k = 0; k < n; ++k) a += w[k] * rows[k][v];
            tall[y * values + v] = a;
        }
    }
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// Pass 2, rows: each output pixel from its taps along the row.
void sumColumns(const float* tall, std::size_t values, const std::vector<Taps>& taps, Picture& out) {
    for (int y = 0; y < out.height(); ++y) {
        const float* src = tall + values * static_cast<std::size_t>(y);
        const std::span<std::uint8_t> dst = out.row(y);
        for (std::size_t x = 0; x < taps.size(); ++x) {
            const Taps& t = taps[x];
            const float* p = src + static_cast<std::size_t>(t.first) * 3;
            float b = 0, g = 0, r = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k, p += 3) {
                b += t.weights[k] * p[0];
                g += t.weights[k] * p[1];
                r += t.weights[k] * p[2];
            }
            dst[x * 3] = toByte(b);
            dst[x * 3 + 1] = toByte(g);
            dst[x * 3 + 2] = toByte(r);
        }
    }
}

}  // namespace

double hermiteKernel(double x) noexcept {
    x = std::fabs(x);
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

// The taps of one axis size pair.
struct ResampleScratch::AxisTaps {
    int source = -1, target = -1;
    std::vector<Taps> taps;
};

ResampleScratch::ResampleScratch() = default;
ResampleScratch::~ResampleScratch() = default;

namespace {

// A pass resamples picture after picture of the same size: the taps of the last few axis
// sizes are kept.
const std::vector<Taps>& cachedTaps(ResampleScratch& scratch, int sourceSize, int targetSize) {
    constexpr std::size_t kKept = 4;
    for (ResampleScratch::AxisTaps& e : scratch.taps)
        if (e.source == sourceSize && e.target == targetSize) return e.taps;
    if (scratch.taps.size() < kKept) scratch.taps.emplace_back();
    ResampleScratch::AxisTaps& e = scratch.taps[scratch.nextTaps++ % scratch.taps.size()];
    e.source = sourceSize;
    e.target = targetSize;
    e.taps = buildTaps(sourceSize, targetSize);
    return e.taps;
}

}  // namespace

Picture resampleHermite(const Picture& source, int width, int height, ResampleScratch& scratch) {
    Picture out;
    if (width <= 0 || height <= 0 || source.isNull()) return out;
    out.setSize(width, height);
    const std::size_t values = static_cast<std::size_t>(source.width()) * 3;
    // Every value is written by the first pass before the second reads it.
    scratch.tall.resize(values * static_cast<std::size_t>(height));
    {
        // Scoped: the cache entry may be replaced by the next lookup.
        const std::vector<Taps>& yTaps = cachedTaps(scratch, source.height(), height);
        sumRows(source, yTaps, scratch.tall.data(), scratch.ring, scratch.ringRow);
    }
    sumColumns(scratch.tall.data(), values, cachedTaps(scratch, source.width(), width), out);
    return out;
}

Picture resampleHermite(const Picture& source, int width, int height) {
    ResampleScratch scratch;
    return resampleHermite(source, width, height, scratch);
}

Placement fitIntoTile(int w, int h, int tileWidth, int tileHeight) noexcept {
    Placement p;
    if (w <= tileWidth && h <= tileHeight) {
        p.width = w;
        p.height = h;
    } else {
        const double rx = static_cast<double>(w) / tileWidth;
        const double ry = static_cast<double>(h) / tileHeight;
        const double r = rx > ry ? rx : ry;
        p.width = static_cast<int>(w / r);
        p.height = static_cast<int>(h / r);
        p.scaled = true;
    }
    p.x = (tileWidth - p.width) / 2;
    p.y = (tileHeight - p.height) / 2;
    return p;
}

void drawFitted(const Picture& picture, Picture& tile, ResampleScratch& scratch) {
    if (picture.isNull() || tile.isNull()) return;
    const Placement p = fitIntoTile(picture.width(), picture.height(), tile.width(), tile.height());
    if (!p.scaled) {
        tile.copyFrom(picture, p.x, p.y);
        return;
    }
    tile.copyFrom(resampleHermite(picture, p.width, p.height, scratch), p.x, p.y);
}

}  // namespace quillmar::thumbnails
