/*
 * Decides which decoders suit a file, judging by its name, size, first bytes, GEOS class and an
 * earlier detection result. makeRoutingInput gathers these facts into one RoutingInput, and
 * matchingRoutes tests it against each row of a fixed table. Every match gives a Route, in table
 * order, so one file can have several. The input keeps a view of the file's bytes, which must
 * outlive it.
 */
#include "core/thumbnails/routing.h"

#include <algorithm>

namespace quillmar::thumbnails {
namespace {

using In = RoutingInput;

// Finds the text anywhere in the name, not just at its end: ".FP" is also found in "X.FP2", which
// is why row 19 rules out ".FP2" separately.
bool has(const In& in, std::string_view t) { return nameContains(in.name, t); }
bool begins(const In& in, std::string_view t) { return nameBeginsWith(in.name, t); }
bool sizeIs(const In& in, std::initializer_list<std::size_t> sizes) {
    return std::find(sizes.begin(), sizes.end(), in.size) != sizes.end();
}
// Compares exactly the first 11 characters, so `start` must be 11 long itself, as "PAINT IMAGE"
// is. What follows is ignored: "PAINT IMAGE V1.1" matches.
bool classIs(const In& in, std::string_view start) {
    return in.geosClass.substr(0, 11) == start;
}

// Funpaint II's header: load address 3FF0, then its name; byte 16 is not 0 when packed.
constexpr std::string_view kFunpaintName = "FUNPAINT (MT) ";
// Counts the whole file, including the two load address bytes.
constexpr std::size_t kFunpaintPlainLength = 33694;
bool funpaintHeader(const In& in) {
    // 2 address bytes, 14 of name and 1 more make 17, so a file that passes has a byte 16 for
    // funpaintPacked to read. The address is stored low byte first: F0, then 3F.
    if (in.bytes.size() < 2 + kFunpaintName.size() + 1 || in.bytes[0] != 0xF0 || in.bytes[1] != 0x3F) return false;
    return std::equal(kFunpaintName.begin(), kFunpaintName.end(), in.bytes.begin() + 2,
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}
// Checks the length itself, so a file of 16 bytes or fewer counts as not packed.
bool funpaintPacked(const In& in) { return in.bytes.size() > 16 && in.bytes[16] != 0; }

struct RowSpec {
    // The number reported in the Route, not the position in the table: row 19 stands between rows
    // 2 and 3.
    int row;
    // A plain function pointer, so the table's lambdas can capture nothing and must take all they
    // test from the input.
    bool (*matches)(const In&);
    RouteKind kind;
    std::string_view decoder;  // family name; empty for the bitmap row
    std::string_view extension;
};

// clang-format off
constexpr std::array<RowSpec, kRoutingRows> kRows = {{
    {0, [](const In& in) { return in.detection.found; }, RouteKind::kDecoder, "definition", ""},
    {1, [](const In& in) { return (begins(in, "[B]") || has(in, ".AMI")) && in.b[0] == 0x00 && in.b[1] == 0x40; },
     RouteKind::kDecoder, "amica", ""},
    {2, [](const In& in) { return (begins(in, "^^") || has(in, ".FP2") || in.size == 33603) &&
                                  in.b[0] == 0xF0 && in.b[2] == 0x46 && in.b[3] == 0x55; },
     RouteKind::kDecoder, "ifli", ".fp2"},
    // Funpaint II as real files come: unpacked at its exact length, or packed under a ".FP"
    // name. They hold no background table, so they read as ".fun"; ".FP2" names stay row 2's.
    {19, [](const In& in) { return funpaintHeader(in) && (in.size == kFunpaintPlainLength ||
                                                          (funpaintPacked(in) && has(in, ".FP") && !has(in, ".FP2"))); },
     RouteKind::kDecoder, "ifli", ".fun"},
    {3, [](const In& in) { return (has(in, ".MCI") || in.size == 19434) && in.b[1] == 0x9C; },
     RouteKind::kDecoder, "mci", ".mci"},
    {4, [](const In& in) { return has(in, ".FLI") || has(in, ".EMC") || has(in, ".BML") || has(in, ".DRL") ||
                                  sizeIs(in, {17474, 17409, 17410, 17472, 18242}); },
     RouteKind::kDecoder, "fli", ".fli"},
    {5, [](const In& in) { return (has(in, ".DRL") || in.size == 18242 || has(in, ".DLP")) && in.b[1] == 0x58; },
     RouteKind::kDecoder, "mci", ".drl"},
    {6, [](const In& in) { return (has(in, ".HFC") || in.size == 16386) && in.b[1] == 0x40; },
     RouteKind::kDecoder, "afli", ".hfc"},
    {7, [](const In& in) { return (has(in, ".AFL") || in.size == 16385) && in.b[1] == 0x40; },
     RouteKind::kDecoder, "afli", ".afl"},
    {8, [](const In& in) { return (has(in, ".BFL") || in.size == 33795) && in.b[0] == 0xFF && in.b[1] == 0x3B; },
     RouteKind::kStretchedDecoder, "bfli", ""},
    {9, [](const In& in) { return has(in, ".4BT") || has(in, ".4BIT") || has(in, ".CLP"); },
     RouteKind::kDecoder, "godot", ""},
    {10, [](const In& in) { return has(in, ".SHP"); }, RouteKind::kDecoder, "loadstar", ""},
    {11, [](const In& in) { return (has(in, ".ECI") || has(in, ".ECP") || in.size == 32770) &&
                                   in.b[0] == 0x00 && in.b[1] == 0x40; },
     RouteKind::kDecoder, "eci", ""},
    {12, [](const In& in) { return (begins(in, "BN.") || has(in, ".NSR") || begins(in, "PH.")) &&
                                   in.b[0] == 0x00 && in.b[1] == 0xA0; },
     RouteKind::kDecoder, "newsroom", ""},
    {13, [](const In& in) { return (has(in, ".PSA") || has(in, ".PSB")) && in.b[0] == 0x00; },
     RouteKind::kDecoder, "printshop", ""},
    {14, [](const In& in) { return (begins(in, "..") || has(in, ".FGM")) && in.size < 10000; },
     RouteKind::kDecoder, "fgm", ""},
    {15, [](const In& in) { return has(in, ".BS") || has(in, ".GB") || has(in, ".PG"); },
     RouteKind::kDecoder, "printfox", ""},
    {16, [](const In& in) { return (begins(in, "^") || has(in, ".GRA") || has(in, ".PM")) && in.b[0] == 0x50; },
     RouteKind::kDecoder, "printmaster", ""},
    {17, [](const In& in) { return has(in, ".GIF") || has(in, ".JPG") || has(in, ".BMP"); },
     RouteKind::kWindowsBitmap, "", ""},
    {18, [](const In& in) { return classIs(in, "PAINT IMAGE") || classIs(in, "PHOTO ALBUM") ||
                                   classIs(in, "PHOTO SCRAP") || classIs(in, "WRITE IMAGE"); },
     RouteKind::kDecoder, "geos", ""},
}};
// clang-format on

}  // namespace

RoutingInput makeRoutingInput(std::string_view name, std::span<const std::uint8_t> bytes,
                              std::string_view geosClass, Detection detection) {
    RoutingInput in;
    in.name = name;
    // Taken from the same span as in.bytes, so the size tests and the header tests always speak of
    // the same data.
    in.size = bytes.size();
    // A file shorter than in.b leaves the remaining elements at their initial values. The table's
    // rows read in.b without checking the length.
    for (std::size_t i = 0; i < in.b.size() && i < bytes.size(); ++i) in.b[i] = bytes[i];
    // 16 characters are enough for classIs, which looks at the first 11; a shorter class is kept
    // whole.
    in.geosClass = geosClass.substr(0, std::min<std::size_t>(geosClass.size(), 16));
    in.detection = std::move(detection);
    in.bytes = bytes;
    return in;
}

// A file named "A.DRL" of 18242 bytes with b[1] = 0x58 and nothing detected gives two routes: row
// 4 (fli), then row 5 (mci). When no row matches, the result is empty.
std::vector<Route> matchingRoutes(const RoutingInput& input) {
    std::vector<Route> out;
    for (const RowSpec& route : kRows) {
        if (!route.matches(input)) continue;
        Route r;
        r.row = route.row;
        r.kind = route.kind;
        // Row 17, the Windows bitmap row, has no family name and gets a null decoder, so `kind`
        // has to be looked at before the decoder is used.
        r.decoder = route.decoder.empty() ? nullptr : pictures::findDecoder(route.decoder);
        // Row 0's definition is the one detection named.
        r.extension = route.row == 0 ? input.detection.ext : std::string(route.extension);
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace quillmar::thumbnails
