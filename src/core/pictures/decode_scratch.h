// Scratch memory for decoding: unpacked areas and planes matter only while one decode runs.
// The caller owns it and hands the same one to every decode it makes, so decoding a disk's
// files one after the other costs no large allocations per file.
//
// A decode takes what it needs at its start and must not use it after it returns. One
// scratch serves one decode at a time (one per thread).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/pictures/picture.h"
#include "core/pictures/plane.h"

namespace quillmar::pictures {

class DecodeScratch {
public:
    static constexpr std::size_t kAreas = 4;
    static constexpr std::size_t kPlanes = 8;

    // Byte area `index` (< kAreas) of `size` bytes, all zero.
    std::span<std::uint8_t> area(std::size_t index, std::size_t size);
    // Plane `index` (< kPlanes) of width x height, all zero.
    Plane& plane(std::size_t index, int width, int height);

    // The same without the clearing, for a load that writes every byte it later reads: the
    // contents are what an earlier load left there.
    std::span<std::uint8_t> areaToOverwrite(std::size_t index, std::size_t size);
    Plane& planeToOverwrite(std::size_t index, int width, int height);

    // A new all-black picture for a decoder's result, in the memory of one handed back.
    // Fresh memory for every picture costs more than the decoding: the system hands large
    // freed blocks back and faults their pages in again.
    Picture picture(int width, int height);
    // A caller done with a decoded picture hands it back for the next one.
    void recycle(Picture&& picture);

private:
    std::array<std::vector<std::uint8_t>, kAreas> areas_;
    std::array<Plane, kPlanes> planes_;
    std::vector<std::vector<std::uint8_t>> spare_;
};

}  // namespace quillmar::pictures
