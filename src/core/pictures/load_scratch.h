// Scratch memory for one load. A decoder's unpacked area and its planes matter only while
// LoadFromStream runs, and a decoder lives for one file; so the decoders of a thread share
// one set of these buffers, and making a decoder per file costs no large allocations.
//
// A load takes what it needs at its start and must not use it after it returns (nor call
// another decoder's load in between).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/pictures/plane.h"

namespace quillmar::pictures {

class LoadScratch {
public:
    static constexpr std::size_t kAreas = 4;
    static constexpr std::size_t kPlanes = 8;

    // The calling thread's scratch.
    static LoadScratch& local();

    // Byte area `index` (< kAreas) of `size` bytes, all zero.
    std::span<std::uint8_t> area(std::size_t index, std::size_t size);
    // Plane `index` (< kPlanes) of width x height, all zero.
    Plane& plane(std::size_t index, int width, int height);

    // The same without the clearing, for a load that writes every byte it later reads: the
    // contents are what an earlier load left there.
    std::span<std::uint8_t> areaToOverwrite(std::size_t index, std::size_t size);
    Plane& planeToOverwrite(std::size_t index, int width, int height);

private:
    std::array<std::vector<std::uint8_t>, kAreas> areas_;
    std::array<Plane, kPlanes> planes_;
};

}  // namespace quillmar::pictures
