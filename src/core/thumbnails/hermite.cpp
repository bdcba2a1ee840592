#include "core/thumbnails/hermite.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quillmar::thumbnails {
namespace {

using pictures::Picture24;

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
    }
    return out;
}

// acc[i] += w * src[i]; the restrict qualifiers let the compiler vectorise this, the hot loop,
// and a wider copy is picked at run time on processors that have the wider registers.
// Not under the sanitizers: their run-time is not ready when the choice is made at start-up.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__) && \
    !defined(__SANITIZE_THREAD__) && !defined(__SANITIZE_ADDRESS__)
__attribute__((target_clones("avx2", "default")))
#endif
void addWeightedRow(float* __restrict acc, const std::uint8_t* __restrict src, std::size_t count, float w) {
    for (std::size_t i = 0; i < count; ++i) acc[i] += w * static_cast<float>(src[i]);
}

std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

// A pass resamples picture after picture of the same size: the taps of the last few axis
// sizes are kept per thread.
const std::vector<Taps>& cachedTaps(int sourceSize, int targetSize) {
    struct Entry {
        int source = -1, target = -1;
        std::vector<Taps> taps;
    };
    thread_local std::array<Entry, 4> cache;
    thread_local std::size_t next = 0;
    for (Entry& e : cache)
        if (e.source == sourceSize && e.target == targetSize) return e.taps;
    Entry& e = cache[next++ % cache.size()];
    e = {sourceSize, targetSize, buildTaps(sourceSize, targetSize)};
    return e.taps;
}

}  // namespace

double hermiteKernel(double x) noexcept {
    x = std::fabs(x);
    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
}

Picture24 resampleHermite(const Picture24& source, int width, int height) {
    Picture24 out;
    if (width <= 0 || height <= 0 || source.isNull()) return out;
    out.setSize(width, height);

    // Pass 1, columns: each output row is a weighted sum of whole source rows. Summing rows
    // keeps the inner loop contiguous, and shrinking the height first leaves the second pass
    // few rows to work on.
    const int sw = source.width();
    const std::size_t rowValues = static_cast<std::size_t>(sw) * 3;
    std::vector<float> tall(rowValues * static_cast<std::size_t>(height), 0.0f);
    {
        // Scoped: the cache entry may be replaced by the next lookup.
        const std::vector<Taps>& yTaps = cachedTaps(source.height(), height);
        for (int y = 0; y < height; ++y) {
            const Taps& t = yTaps[static_cast<std::size_t>(y)];
            float* acc = tall.data() + rowValues * static_cast<std::size_t>(y);
            for (std::size_t k = 0; k < t.weights.size(); ++k)
                addWeightedRow(acc, source.row(t.first + static_cast<int>(k)).data(), rowValues, t.weights[k]);
        }
    }

    // Pass 2, rows: each output pixel from its taps along the row.
    const std::vector<Taps>& xTaps = cachedTaps(sw, width);
    for (int y = 0; y < height; ++y) {
        const float* src = tall.data() + rowValues * static_cast<std::size_t>(y);
        auto dst = out.row(y);
        for (int x = 0; x < width; ++x) {
            const Taps& t = xTaps[static_cast<std::size_t>(x)];
            const float* p = src + static_cast<std::size_t>(t.first) * 3;
            float b = 0, g = 0, r = 0;
            for (std::size_t k = 0; k < t.weights.size(); ++k, p += 3) {
                b += t.weights[k] * p[0];
                g += t.weights[k] * p[1];
                r += t.weights[k] * p[2];
            }
            const auto at = static_cast<std::size_t>(x) * 3;
            dst[at] = toByte(b);
            dst[at + 1] = toByte(g);
            dst[at + 2] = toByte(r);
        }
    }
    return out;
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

void drawFitted(const Picture24& picture, Picture24& tile) {
    if (picture.isNull() || tile.isNull()) return;
    const Placement p = fitIntoTile(picture.width(), picture.height(), tile.width(), tile.height());
    if (!p.scaled) {
        tile.copyFrom(picture, p.x, p.y);
        return;
    }
    tile.copyFrom(resampleHermite(picture, p.width, p.height), p.x, p.y);
}

}  // namespace quillmar::thumbnails
