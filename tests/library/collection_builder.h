// Builds D64 images with real files on them, for the collection tests and the collection
// benchmark: files laid out block after block, a directory on track 18 and a header with
// the disk name, ID and free counts.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "cbm/image_builder.h"

namespace quillmar::library::testing {

struct DiskFile {
    std::string name;  // raw C64 bytes, at most 16
    std::vector<std::uint8_t> data;
    std::uint8_t type = 0x82;
};

inline std::vector<std::uint8_t> buildD64(const std::string& diskName, const std::string& diskId,
                                          const std::vector<DiskFile>& files) {
    using namespace cbm::testing;
    ImageBuilder b(kD64Size);
    std::array<int, 36> used{};
    int track = 1, sector = 0;
    const auto nextBlock = [&] {
        if (sector == sectorsOnTrack(cbm::DiskFamily::cbm1541, track)) {
            sector = 0;
            if (++track == 18) ++track;
            if (track > 35) throw std::length_error("generated disk full");
        }
        ++used[static_cast<std::size_t>(track)];
        return std::pair<int, int>{track, sector++};
    };
    constexpr int kSlotsPerSector = 8;
    const int dirSectors = std::max<int>(1, static_cast<int>((files.size() + kSlotsPerSector - 1) / kSlotsPerSector));
    if (dirSectors > 18) throw std::length_error("generated directory too long");
    for (int d = 0; d < dirSectors; ++d) b.link(18, d + 1, d + 1 < dirSectors ? 18 : 0, d + 1 < dirSectors ? d + 2 : 255);
    for (std::size_t i = 0; i < files.size(); ++i) {
        const DiskFile& f = files[i];
        std::vector<std::pair<int, int>> chain;
        const std::size_t blocks = std::max<std::size_t>(1, (f.data.size() + 253) / 254);
        for (std::size_t n = 0; n < blocks; ++n) chain.push_back(nextBlock());
        b.chain(chain, f.data);
        const int dirSector = 1 + static_cast<int>(i) / kSlotsPerSector;
        b.slot(18, dirSector, static_cast<int>(i) % kSlotsPerSector,
               {f.type, static_cast<std::uint8_t>(chain[0].first), static_cast<std::uint8_t>(chain[0].second), f.name,
                0, 0, 0, 0, static_cast<int>(blocks)});
    }
    std::uint8_t* h = b.sector(18, 0);
    h[0] = 18, h[1] = 1, h[2] = 0x41;
    for (int t = 1; t <= 35; ++t) {
        const int total = sectorsOnTrack(cbm::DiskFamily::cbm1541, t);
        h[4 * t] = static_cast<std::uint8_t>(t == 18 ? 0 : total - used[static_cast<std::size_t>(t)]);
    }
    std::memset(h + 144, 0xA0, 27);
    std::memcpy(h + 144, diskName.data(), std::min<std::size_t>(diskName.size(), 16));
    std::memcpy(h + 162, diskId.data(), std::min<std::size_t>(diskId.size(), 5));
    return b.bytes();
}

// Bytes that differ for each variant number, with a load address in front.
inline std::vector<std::uint8_t> fileBytes(std::size_t size, std::uint64_t variant) {
    std::mt19937_64 random(variant);
    std::vector<std::uint8_t> data(size);
    for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
    if (size >= 2) data[0] = 0x01, data[1] = 0x08;
    return data;
}

}  // namespace quillmar::library::testing
