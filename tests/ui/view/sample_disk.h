// A small 35-track image for the widget tests: a program, an empty slot, a locked program, a
// sequential file and a GEOS application with its own icon and class.
#pragma once

#include <fstream>
#include <string>

#include "cbm/image_builder.h"

namespace quillmar::ui::testing {

inline std::vector<std::uint8_t> sampleDiskBytes() {
    cbm::testing::ImageBuilder b(cbm::testing::kD64Size);
    std::uint8_t* header = b.sector(18, 0);
    header[0] = 18;
    header[1] = 1;
    for (int t = 1; t <= 35; ++t) header[4 * t] = 2;  // two free blocks on every track
    const std::string name = "SAMPLE DISK\xA0\xA0\xA0\xA0\xA0";
    std::copy(name.begin(), name.end(), header + 144);
    const std::string id = "QM\xA0" "2A";
    std::copy(id.begin(), id.end(), header + 162);
    b.link(18, 1, 0, 0xFF);
    b.slot(18, 1, 0, {0x82, 17, 0, "HELLO", 0, 0, 0, 0, 5});
    b.slot(18, 1, 2, {0xC2, 17, 1, "LOCKED", 0, 0, 0, 0, 12});
    b.slot(18, 1, 3, {0x81, 17, 2, "DATA", 0, 0, 0, 0, 1});
    b.slot(18, 1, 4, {0x83, 17, 3, "GEOWRITE", 19, 0, 1, 6, 30});
    std::uint8_t* info = b.sector(19, 0);
    for (int i = 5; i < 68; i += 2) info[i] = 0xF0;  // a striped icon
    const std::string cls = "geoWrite    V2.1";
    std::copy(cls.begin(), cls.end(), info + 77);
    return b.bytes();
}

// Listed rows in directory order: caption, type, blocks, GFT, ENUM.
inline constexpr int kSampleRows = 4;

inline std::string writeSampleDisk(const std::string& path) {
    const std::vector<std::uint8_t> bytes = sampleDiskBytes();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
    return path;
}

}  // namespace quillmar::ui::testing
