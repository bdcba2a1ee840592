/*
 * Serves buffers by slot number from storage that lives as long as the thread; a slot index past
 * the array throws std::out_of_range. Asking for the same slot again reuses its storage, so one
 * load needs a different index for each buffer it holds at once.
 */
#include "core/pictures/load_scratch.h"

#include <algorithm>

namespace quillmar::pictures {

LoadScratch& LoadScratch::local() {
    thread_local LoadScratch scratch;
    return scratch;
}

std::span<std::uint8_t> LoadScratch::area(std::size_t index, std::size_t size) {
    std::vector<std::uint8_t>& a = areas_.at(index);
    // Keeps the vector's capacity, so repeating a size allocates nothing; a larger size may move
    // the storage and leave an earlier span of this slot dangling.
    a.assign(size, 0);
    return a;
}

Plane& LoadScratch::plane(std::size_t index, int width, int height) {
    Plane& p = planes_.at(index);
    if (p.width() == width && p.height() == height)
        p.clear();
    else
        p.resize(width, height);
    return p;
}

std::span<std::uint8_t> LoadScratch::areaToOverwrite(std::size_t index, std::size_t size) {
    std::vector<std::uint8_t>& a = areas_.at(index);
    if (a.size() != size) a.resize(size);
    return a;
}

Plane& LoadScratch::planeToOverwrite(std::size_t index, int width, int height) {
    Plane& p = planes_.at(index);
    if (p.width() != width || p.height() != height) p.resize(width, height);
    return p;
}

}  // namespace quillmar::pictures
