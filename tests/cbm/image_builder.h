// Builds tiny disk images in memory for the tests: a blank image of a given size with
// helpers to write sectors, directory slots and chained files at known places.
#pragma once

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/cbm/disk_image.h"

namespace quillmar::cbm::testing {

inline constexpr std::size_t kD64Size = 174848;
inline constexpr std::size_t kD64ErrorsSize = 175531;
inline constexpr std::size_t kD64Track40Size = 196608;
inline constexpr std::size_t kD64Track40ErrorsSize = 197376;
inline constexpr std::size_t kD64Track42Size = 205312;
inline constexpr std::size_t kD64Track42ErrorsSize = 206114;
inline constexpr std::size_t kD71Size = 349696;
inline constexpr std::size_t kD81Size = 819200;

struct SlotSpec {
    std::uint8_t type = 0x82;
    std::uint8_t track = 0, sector = 0;
    std::string name;  // raw bytes, padded with 0xA0 to 16
    std::uint8_t infoTrack = 0, infoSector = 0, structure = 0, geosType = 0;
    int blocks = 0;
};

class ImageBuilder {
public:
    explicit ImageBuilder(std::size_t size) : bytes_(size, 0) { probe_.loadBytes(bytes_); }

    std::uint8_t* sector(int t, int s) {
        const std::int32_t off = probe_.sectorOffset(static_cast<std::uint8_t>(t), static_cast<std::uint8_t>(s));
        if (off < 0 || static_cast<std::size_t>(off) + 256 > bytes_.size()) throw std::out_of_range("test sector");
        return bytes_.data() + off;
    }
    void link(int t, int s, int nextT, int nextS) {
        sector(t, s)[0] = static_cast<std::uint8_t>(nextT);
        sector(t, s)[1] = static_cast<std::uint8_t>(nextS);
    }
    void slot(int dirT, int dirS, int n, const SlotSpec& entry) {
        std::uint8_t* p = sector(dirT, dirS) + 32 * n;
        p[2] = entry.type;
        p[3] = entry.track;
        p[4] = entry.sector;
        std::memset(p + 5, 0xA0, 16);
        std::memcpy(p + 5, entry.name.data(), std::min<std::size_t>(entry.name.size(), 16));
        p[21] = entry.infoTrack;
        p[22] = entry.infoSector;
        p[23] = entry.structure;
        p[24] = entry.geosType;
        p[30] = static_cast<std::uint8_t>(entry.blocks & 0xFF);
        p[31] = static_cast<std::uint8_t>(entry.blocks >> 8);
    }
    // Writes data as a chain over the given sectors, the last block's byte 1 the index of
    // its last used byte. Returns the data the chain carries.
    void chain(const std::vector<std::pair<int, int>>& sectors, const std::vector<std::uint8_t>& data) {
        std::size_t pos = 0;
        for (std::size_t i = 0; i < sectors.size(); ++i) {
            std::uint8_t* b = sector(sectors[i].first, sectors[i].second);
            const std::size_t n = std::min<std::size_t>(254, data.size() - pos);
            std::memcpy(b + 2, data.data() + pos, n);
            pos += n;
            if (i + 1 < sectors.size()) {
                b[0] = static_cast<std::uint8_t>(sectors[i + 1].first);
                b[1] = static_cast<std::uint8_t>(sectors[i + 1].second);
            } else {
                b[0] = 0;
                b[1] = static_cast<std::uint8_t>(n + 1);
            }
        }
    }
    DiskImage image() const {
        DiskImage im;
        im.loadBytes(bytes_);
        return im;
    }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    DiskImage probe_;
};

inline std::vector<std::uint8_t> pattern(std::size_t n, unsigned salt = 1) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = static_cast<std::uint8_t>((i * 131 + salt * 17 + (i >> 8)) & 0xFF);
    return v;
}

}  // namespace quillmar::cbm::testing

namespace quillmar::cbm::testing {

// A 1581 image whose directory chain runs through all 3,200 sectors, from 40/3 on and
// round to 40/2, every slot a listed program whose chain starts in the directory itself:
// 25,600 slots, the most a chain that never comes back to a sector can give.
inline std::vector<std::uint8_t> endlessDirectoryD81() {
    ImageBuilder b(kD81Size);
    std::vector<std::pair<int, int>> order;
    for (int i = 0; i < 3200; ++i) {
        const int index = (39 * 40 + 3 + i) % 3200;
        order.emplace_back(index / 40 + 1, index % 40);
    }
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto [t, s] = order[i];
        for (int n = 0; n < 8; ++n) {
            const auto [ft, fs] = order[(i * 8 + static_cast<std::size_t>(n) * 37) % order.size()];
            b.slot(t, s, n, {0x82, static_cast<std::uint8_t>(ft), static_cast<std::uint8_t>(fs),
                             "F" + std::to_string(i * 8 + static_cast<std::size_t>(n)) + ".KOA", 0, 0, 0, 0, 40});
        }
        const bool last = i + 1 == order.size();
        b.link(t, s, last ? 0 : order[i + 1].first, last ? 255 : order[i + 1].second);
    }
    return b.bytes();
}

}  // namespace quillmar::cbm::testing
