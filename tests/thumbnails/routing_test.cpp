#include <gtest/gtest.h>

#include "core/pictures/decoder_registry.h"
#include "core/thumbnails/routing.h"

namespace quillmar::thumbnails {
namespace {

struct RouteCase {
    std::string name;
    std::size_t size;
    std::vector<std::uint8_t> head;  // the file's first bytes (b0-b3; missing ones are 0)
    std::string geosClass;
    std::string detected;            // extension detection found; empty: nothing
    std::vector<int> rows;           // matching rows in order
    std::string decider;             // decoder of the last row, by the name identify shows ("" for the bitmap row)
    std::string extension;           // extension the deciding decoder gets
};

// Funpaint II's header, with its packing flag.
std::vector<std::uint8_t> funpaint(std::uint8_t packed) {
    std::vector<std::uint8_t> h{0xF0, 0x3F};
    for (char c : std::string_view("FUNPAINT (MT) ")) h.push_back(static_cast<std::uint8_t>(c));
    h.push_back(packed);
    return h;
}

void PrintTo(const RouteCase& c, std::ostream* os) { *os << '"' << c.name << "\" " << c.size << " " << c.geosClass; }

std::vector<std::uint8_t> fileOf(const RouteCase& c) {
    std::vector<std::uint8_t> bytes(c.size, 0);
    for (std::size_t i = 0; i < c.head.size() && i < bytes.size(); ++i) bytes[i] = c.head[i];
    return bytes;
}

class RoutingTable : public testing::TestWithParam<RouteCase> {};

TEST_P(RoutingTable, PicksRowsInOrder) {
    const RouteCase& c = GetParam();
    const auto bytes = fileOf(c);
    const auto routes =
        matchingRoutes(makeRoutingInput(c.name, bytes, c.geosClass, {!c.detected.empty(), c.detected}));
    std::vector<int> rows;
    for (const Route& r : routes) rows.push_back(r.row);
    EXPECT_EQ(rows, c.rows);
    if (routes.empty()) return;
    const pictures::DecoderRow* decider = routes.back().decoder;
    EXPECT_EQ(decider ? std::string(decider->alias) : "", c.decider);
    EXPECT_EQ(routes.back().extension, c.extension);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, RoutingTable, testing::Values(
    RouteCase{"A.KOA", 10003, {0x00, 0x60}, "NONE", ".koa", {0}, "TIniPicL", ".koa"},
    RouteCase{"[B]LOGO", 5000, {0x00, 0x40}, "NONE", "", {1}, "TAmicaPicL", ""},
    RouteCase{"X.AMI", 5000, {0x00, 0x41}, "NONE", "", {}, "", ""},
    RouteCase{"^^FUN", 20000, {0xF0, 0x3F, 0x46, 0x55}, "NONE", "", {2}, "TIfliPicL", ".fp2"},
    RouteCase{"ANY", 33603, {0xF0, 0x3F, 0x46, 0x54}, "NONE", "", {}, "", ""},
    // Funpaint II by its header: unpacked at its exact length, or packed under a ".FP" name,
    // read as ".fun"; ".FP2" names stay with row 2.
    RouteCase{"ANY", 33694, funpaint(0), "NONE", "", {19}, "TIfliPicL", ".fun"},
    RouteCase{"^^FUN", 33694, funpaint(0), "NONE", "", {2, 19}, "TIfliPicL", ".fun"},
    RouteCase{"ANY", 33695, funpaint(0), "NONE", "", {}, "", ""},
    RouteCase{"ANY", 33694, {0xF0, 0x3F, 'F', 'U', 'N'}, "NONE", "", {}, "", ""},  // no whole header
    RouteCase{"PIC.FP", 15000, funpaint(1), "NONE", "", {19}, "TIfliPicL", ".fun"},
    RouteCase{"PIC.FP", 15000, funpaint(0), "NONE", "", {}, "", ""},  // a plain file of another length
    RouteCase{"PIC.FP2", 15000, funpaint(1), "NONE", "", {2}, "TIfliPicL", ".fp2"},
    RouteCase{"ANY", 19434, {0x00, 0x9C}, "NONE", "", {3}, "TMciPicL", ".mci"},
    RouteCase{"X.FLI", 17409, {0x00, 0x3C}, "NONE", "", {4}, "TFliPicL", ".fli"},
    RouteCase{"ANY", 17474, {}, "NONE", "", {4}, "TFliPicL", ".fli"},
    // ".DRL" passes the FLI row and the Drazlace row; the later one decides.
    RouteCase{"X.DRL", 18242, {0x00, 0x58}, "NONE", "", {4, 5}, "TMciPicL", ".drl"},
    RouteCase{"X.DRL", 18242, {0x00, 0x40}, "NONE", "", {4}, "TFliPicL", ".fli"},
    RouteCase{"X.DLP", 3000, {0x00, 0x58}, "NONE", "", {5}, "TMciPicL", ".drl"},
    RouteCase{"ANY", 16386, {0x00, 0x40}, "NONE", "", {6}, "TAfliPicL", ".hfc"},
    RouteCase{"X.AFL", 100, {0x00, 0x40}, "NONE", "", {7}, "TAfliPicL", ".afl"},
    RouteCase{"ANY", 33795, {0xFF, 0x3B}, "NONE", "", {8}, "TBfliPicL", ""},
    RouteCase{"X.4BIT", 10, {}, "NONE", "", {9}, "TGodPicL", ""},
    RouteCase{"X.SHP", 10, {}, "NONE", "", {10}, "TLoadPicL", ""},
    RouteCase{"ANY", 32770, {0x00, 0x40}, "NONE", "", {11}, "TEciPicL", ""},
    RouteCase{"PH.LOGO", 100, {0x00, 0xA0}, "NONE", "", {12}, "TNewsPicL", ""},
    RouteCase{"X.PSA", 100, {0x00, 0x01}, "NONE", "", {13}, "TPShopPicL", ""},
    RouteCase{"..LOGO", 9999, {}, "NONE", "", {14}, "TFgmPicL", ""},
    RouteCase{"..LOGO", 10000, {}, "NONE", "", {}, "", ""},
    RouteCase{"X.PG", 10, {}, "NONE", "", {15}, "TPFoxPicL", ""},
    RouteCase{"^LOGO", 10, {0x50}, "NONE", "", {16}, "TPMasterPicL", ""},
    RouteCase{"LOGO.BMP", 10, {'B', 'M'}, "NONE", "", {17}, "", ""},
    RouteCase{"LOGO.bmp", 10, {'B', 'M'}, "NONE", "", {}, "", ""},
    // GEOS pictures go by class alone, whatever their name; the class is cut to 16 characters.
    RouteCase{"X.FLI", 5000, {}, "PAINT IMAGE V1.1", "", {4, 18}, "TGeoPicL", ""},
    RouteCase{"ANY", 5000, {}, "PHOTO SCRAP V1.0", "", {18}, "TGeoPicL", ""},
    RouteCase{"ANY", 5000, {}, "PAINT IMAG", "", {}, "", ""},
    // A file not on the disk: no bytes, so only name tests can fire.
    RouteCase{"X.FLI", 0, {}, "NONE", "", {4}, "TFliPicL", ".fli"},
    RouteCase{"[B]LOGO", 0, {}, "NONE", "", {}, "", ""}));
// clang-format on

TEST(RoutingInputTest, ShortFilesReadMissingBytesAsZero) {
    const std::vector<std::uint8_t> two = {0x01, 0x02};
    const RoutingInput in = makeRoutingInput("N", two, "NONE", {});
    EXPECT_EQ(in.size, 2u);
    EXPECT_EQ(in.b, (std::array<std::uint8_t, 4>{0x01, 0x02, 0x00, 0x00}));
}

}  // namespace
}  // namespace quillmar::thumbnails
