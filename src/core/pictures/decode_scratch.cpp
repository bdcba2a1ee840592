/*
 * Lends out numbered buffers that keep their memory from one decode to the next, and passes
 * picture storage round in a loop: recycle() puts it into spare_ and picture() takes it out again.
 * The clearing and overwriting calls share the same slots, so a second request for an index
 * reuses, and may resize, what the first one returned.
 */
#include "core/pictures/decode_scratch.h"

#include <algorithm>

namespace quillmar::pictures {

std::span<std::uint8_t> DecodeScratch::area(std::size_t index, std::size_t size) {
    std::vector<std::uint8_t>& a = areas_.at(index);
    a.assign(size, 0);
    return a;
}

Plane& DecodeScratch::plane(std::size_t index, int width, int height) {
    Plane& p = planes_.at(index);
    if (p.width() == width && p.height() == height)
        p.clear();
    else
        p.resize(width, height);
    return p;
}

std::span<std::uint8_t> DecodeScratch::areaToOverwrite(std::size_t index, std::size_t size) {
    std::vector<std::uint8_t>& a = areas_.at(index);
    if (a.size() != size) a.resize(size);
    return a;
}

Plane& DecodeScratch::planeToOverwrite(std::size_t index, int width, int height) {
    Plane& p = planes_.at(index);
    if (p.width() != width || p.height() != height) p.resize(width, height);
    return p;
}

Picture DecodeScratch::picture(int width, int height) {
    if (spare_.empty()) return Picture(width, height);
    std::vector<std::uint8_t> storage = std::move(spare_.back());
    spare_.pop_back();
    return Picture(width, height, std::move(storage));
}

void DecodeScratch::recycle(Picture&& picture) {
    constexpr std::size_t kSpares = 2;
    // With two spares already held, the picture is left untouched and keeps its storage.
    if (spare_.size() < kSpares) spare_.push_back(picture.releaseStorage());
}

}  // namespace quillmar::pictures
