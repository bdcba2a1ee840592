// Helpers shared by the thumbnails tests: a private definitions folder and small files.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/pictures/c64_palette.h"
#include "core/pictures/definitions.h"
#include "core/pictures/picture.h"
#include "core/thumbnails/thumbnail_builder.h"

namespace quillmar::thumbnails::testing_support {

// A fresh temporary folder name; the random part keeps test processes that run at the same
// time (ctest -j, several build trees) apart.
inline std::filesystem::path uniqueTempFolder(std::string stem) {
    for (char& c : stem)
        if (c == '/') c = '-';  // parameterised test names carry slashes
    std::random_device random;
    return std::filesystem::temp_directory_path() / (stem + "-" + std::to_string(random()) + std::to_string(random()));
}

// A fresh, empty temporary definitions folder for one test.
class TempDefinitions {
public:
    TempDefinitions() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = uniqueTempFolder("quillmar-thumbs-" + std::string(info->test_suite_name()) + "-" + info->name());
        std::filesystem::create_directories(path_);
    }
    ~TempDefinitions() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(path_ / name) << text; }
    const std::filesystem::path& path() const { return path_; }
    // What the folder holds now.
    pictures::Definitions definitions() const { return pictures::Definitions::load(path_); }

private:
    std::filesystem::path path_;
};

#ifdef QUILLMAR_BUILD_DATA_DIR
// The definitions files this build ships.
inline const pictures::Definitions& shippedDefinitions() {
    static const pictures::Definitions definitions = pictures::Definitions::load(QUILLMAR_BUILD_DATA_DIR);
    return definitions;
}
#endif

// The tile of one file, as the pass draws it.
inline void drawTile(const pictures::Definitions& definitions, std::string_view name,
                     std::span<const std::uint8_t> bytes, std::string_view geosClass, pictures::Picture& tile) {
    ThumbnailScratch scratch;
    drawThumbnail(definitions, name, bytes, geosClass, tile, scratch);
}

// A bottom-up 24-bit Windows bitmap file of w x h pixels, all of colour rgb.
inline std::vector<std::uint8_t> bitmapFile(int w, int h, std::uint32_t rgb) {
    const int stride = (w * 3 + 3) & ~3;
    const int pixelBytes = stride * h;
    std::vector<std::uint8_t> f(54 + static_cast<std::size_t>(pixelBytes), 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, static_cast<std::uint32_t>(f.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    f[26] = 1;
    f[28] = 24;
    put32(34, static_cast<std::uint32_t>(pixelBytes));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y * stride + x * 3);
            f[at] = static_cast<std::uint8_t>(rgb);
            f[at + 1] = static_cast<std::uint8_t>(rgb >> 8);
            f[at + 2] = static_cast<std::uint8_t>(rgb >> 16);
        }
    return f;
}

using Bytes = std::vector<std::uint8_t>;

// Offsets count from the first byte after the load address.
struct Layout {
    const char* ext;
    const char* name;  // C64 name of the thumbnail test; detection must route it to `ext`
    std::uint16_t load;
    std::size_t bodySize;  // unpacked bytes after the load address
    bool multicolour;
    int bitmap, screen, colour, background;  // -1: none
    bool oneColour = false;                  // one colour-RAM byte for every cell
    bool packed = false;
    bool whiteInk = false;      // no screen RAM: set pixels white, clear black (else the reverse)
    bool otherAddress = false;  // a load address real files have besides the format's own
};

// clang-format off
inline const Layout kLayouts[] = {
    {".koa", "LOGO",      0x6000, 10001, true,  0,    8000, 9000, 10000},
    {".koa", "LOGO",      0x6000, 10004, true,  0,    8000, 9000, 10000},  // 10006-byte variant
    {".pmg", "LOGO",      0x3F8E, 9330,  true,  114,  8306, 8117, 8114, true},
    {".art", "LOGO",      0x2000, 9007,  false, 0,    8000, -1,   -1},
    {".ish", "LOGO",      0x4000, 9192,  false, 0,    8192, -1,   -1},
    {".hed", "LOGO",      0x2000, 9216,  false, 0,    8192, -1,   -1},
    {".a64", "LOGO",      0x4000, 10240, true,  0,    8192, 9216, 10239},
    {".dd",  "LOGO",      0x5C00, 9216,  false, 1024, 0,    -1,   -1},
    {".dd",  "LOGO",      0x5C00, 9024,  false, 1024, 0,    -1,   -1},    // 9026-byte variant
    {".jj",  "JJLOGO",    0x5C00, 9024,  false, 1024, 0,    -1,   -1,    false, true},
    {".gg",  "GGLOGO",    0x6000, 10001, true,  0,    8000, 9000, 10000, false, true},
    {".ism", "LOGO",      0x3C00, 10216, true,  1024, 9216, 0,    9215},
    {".cdu", "LOGO",      0x7EEF, 10275, true,  273,  8273, 9273, 10273},
    {".pi",  "LOGO",      0xA000, 10240, true,  0,    8192, 9216, 8064},
    {".ocp", "LOGO",      0x2000, 10016, true,  0,    8000, 9016, 9001},
    {".gig", "LOGO.GIG",  0x6000, 10001, true,  0,    8000, 9000, 10000},
    {".gih", "LOGO.GIH",  0x6000, 8000,  false, 0,    -1,   -1,   -1},   // set black, clear white
    // Found at other addresses and lengths in real files, told by length and address alone.
    {".art", "LOGO",      0x2000, 9000,  false, 0,    8000, -1,   -1,    false, false, false, true},
    {".art", "LOGO",      0x4000, 9000,  false, 0,    8000, -1,   -1,    false, false, false, true},  // Interpaint
    {".art", "LOGO",      0x4000, 9001,  false, 0,    8000, -1,   -1,    false, false, false, true},
    {".art", "LOGO",      0x4000, 9007,  false, 0,    8000, -1,   -1,    false, false, false, true},
    {".koa", "LOGO",      0x4000, 10001, true,  0,    8000, 9000, 10000, false, false, false, true},  // Interpaint
    {".koa", "LOGO",      0x2000, 10001, true,  0,    8000, 9000, 10000, false, false, false, true},
    {".dd",  "LOGO",      0x0000, 9216,  false, 1024, 0,    -1,   -1,    false, false, false, true},
    {".dd",  "LOGO",      0x1C00, 9216,  false, 1024, 0,    -1,   -1,    false, false, false, true},
    {".fgs", "LOGO",      0x2000, 8000,  false, 0,    -1,   -1,   -1,    false, false, true},  // set white, clear black
    {".gcd", "LOGO",      0x2000, 8192,  false, 0,    -1,   -1,   -1,    false, false, true},
    {".koa", "LOGO",      0x6000, 9501,  true,  0,    8000, 9000, 10000},  // cut short: half its colour RAM
};
// clang-format on

inline void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.ext << " " << l.bodySize + 2 << " bytes at $" << std::hex << l.load;
}

// The colour code the layout gives pixel (x, y) of a 320 x 200 picture; bytes past the file
// (cut short) read as 0.
inline int expectedCode(const Layout& l, const Bytes& u, int x, int y) {
    const auto at = [&u](int offset) { return static_cast<std::size_t>(offset) < u.size() ? u[static_cast<std::size_t>(offset)] : 0; };
    const int cell = (y / 8) * 40 + x / 8;
    const std::uint8_t bits = at(l.bitmap + cell * 8 + y % 8);
    if (l.screen < 0) {
        const bool set = bits >> (7 - x % 8) & 1;
        return set == l.whiteInk ? 1 : 0;
    }
    const std::uint8_t s = at(l.screen + cell);
    if (!l.multicolour) return (bits >> (7 - x % 8) & 1) ? s >> 4 : s & 15;
    switch (bits >> (6 - (x % 8) / 2 * 2) & 3) {
        case 0: return at(l.background) & 15;
        case 1: return s >> 4;
        case 2: return s & 15;
        default: return at(l.colour + (l.oneColour ? 0 : cell)) & 15;
    }
}

// Packs with escape $FE, value, count, as the packed Doodle and Koala formats do.
inline Bytes pack(const Bytes& body) {
    Bytes out;
    for (std::size_t i = 0; i < body.size();) {
        std::size_t run = 1;
        while (i + run < body.size() && body[i + run] == body[i] && run < 255) ++run;
        if (run >= 4 || body[i] == 0xFE) {
            out.insert(out.end(), {0xFE, body[i], static_cast<std::uint8_t>(run)});
            i += run;
        } else {
            out.push_back(body[i++]);
        }
    }
    out.insert(out.end(), {0xFE, 0x00, 0x00});  // a count of 0 writes nothing
    return out;
}

inline Bytes fileOf(const Layout& l, const Bytes& body) {
    Bytes f = {static_cast<std::uint8_t>(l.load), static_cast<std::uint8_t>(l.load >> 8)};
    const Bytes data = l.packed ? pack(body) : body;
    f.insert(f.end(), data.begin(), data.end());
    return f;
}


inline pictures::Rgb drawnColour(int code) {
    return code == 0 ? 0x010101 : pictures::kC64Palette[static_cast<std::size_t>(code)];
}

// Colours of the quadrant picture: red, green, blue, yellow.
inline constexpr int kHigh = 2, kLow = 5, kColour = 6, kBackground = 7;

// A picture of four flat quadrants. Multicolour: top left the screen's high nibble, top right
// its low nibble, bottom left the colour RAM, bottom right the background. Hires: high, low /
// low, high. Without screen RAM: set pixels left, clear right on top, swapped below.
inline Bytes quadrantBody(const Layout& l) {
    Bytes body(std::max<std::size_t>(l.bodySize, 10240), 0);  // cut to the layout's size below
    for (int cell = 0; cell < 1000; ++cell)
        for (int line = 0; line < 8; ++line) {
            const bool left = cell % 40 < 20, top = cell / 40 * 8 + line < 100;
            const std::uint8_t mc = top ? (left ? 0x55 : 0xAA) : (left ? 0xFF : 0x00);
            const std::uint8_t hires = top == left ? 0xFF : 0x00;
            body[static_cast<std::size_t>(l.bitmap + cell * 8 + line)] = l.multicolour ? mc : hires;
        }
    if (l.screen >= 0) std::fill_n(body.begin() + l.screen, 1000, std::uint8_t{kHigh << 4 | kLow});
    if (l.colour >= 0) std::fill_n(body.begin() + l.colour, l.oneColour ? 1 : 1000, std::uint8_t{kColour});
    if (l.background >= 0) body[static_cast<std::size_t>(l.background)] = kBackground;
    body.resize(l.bodySize);
    return body;
}

// The quadrant picture shrunk to 32 x 20 with its top-left corner at (x0, y0) of the tile:
// each quadrant's middle shows the colour the layout gives it.
inline void expectQuadrants(const Layout& l, const pictures::Picture& tile, int x0, int y0) {
    const Bytes body = quadrantBody(l);
    for (const auto& [x, y] : {std::pair{8, 5}, std::pair{24, 5}, std::pair{8, 15}, std::pair{24, 15}})
        EXPECT_EQ(tile.pixel(x0 + x, y0 + y), drawnColour(expectedCode(l, body, x * 10 + 5, y * 10 + 5)))
            << l.ext << " at " << x << ", " << y;
}

}  // namespace quillmar::thumbnails::testing_support
