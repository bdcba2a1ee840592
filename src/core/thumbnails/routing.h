// Which picture decoder reads a file of the thumbnail view.
//
// Twenty rows, each tested on its own and in order, look at the C64 name (case-sensitive
// substring and prefix tests on the raw bytes), the file's size, its first four bytes (the
// load address first; bytes past a short file's end count as 0), the GEOS class and what
// detection found. The last matching row decides what is shown, so the order is part of the
// behaviour: a ".DRL" name passes rows 4 and 5 and shows the interlace result of row 5.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/pictures/decoder_registry.h"
#include "core/thumbnails/picture_detection.h"

namespace quillmar::thumbnails {

struct RoutingInput {
    std::string_view name;       // raw C64 name
    std::size_t size = 0;        // bytes in the file
    std::array<std::uint8_t, 4> b{};  // b0-b3
    std::string_view geosClass;  // at most the first 16 characters are used
    Detection detection;
    std::span<const std::uint8_t> bytes;  // the whole file, for rows that read a header
};

RoutingInput makeRoutingInput(std::string_view name, std::span<const std::uint8_t> bytes,
                              std::string_view geosClass, Detection detection);

enum class RouteKind : std::uint8_t {
    kDecoder,           // copy the decoder's picture
    kStretchedDecoder,  // stretch the decoder's picture over the whole tile
    kWindowsBitmap,     // read the bytes as a Windows bitmap file, no decoder
};

struct Route {
    int row = 0;
    RouteKind kind = RouteKind::kDecoder;
    const pictures::DecoderRow* decoder = nullptr;  // none for the bitmap row
    std::string extension;                          // the hint the decoder gets; empty: none
};

inline constexpr int kRoutingRows = 20;

// The rows that match, in order; the last one decides.
std::vector<Route> matchingRoutes(const RoutingInput& input);

}  // namespace quillmar::thumbnails
