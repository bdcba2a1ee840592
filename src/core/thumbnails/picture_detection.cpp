#include "core/thumbnails/picture_detection.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "core/pictures/definitions.h"

namespace quillmar::thumbnails {
namespace {

struct NameTest {
    enum Kind : std::uint8_t { kContains, kBeginsWith } kind;
    std::string_view text;
};

struct SignatureRow {
    int order;
    std::size_t size;  // 0: any size; with sizeEnd the smallest of a range
    std::array<NameTest, 4> names;
    int nameCount;  // 0: no name test
    std::array<std::uint16_t, 2> loads;
    int loadCount;  // 0: no load-address test
    std::string_view ext;
    std::size_t sizeEnd = 0;  // sizes from `size` up to, not including, this one
};

constexpr NameTest contains(std::string_view t) { return {NameTest::kContains, t}; }
constexpr NameTest begins(std::string_view t) { return {NameTest::kBeginsWith, t}; }

using N = std::array<NameTest, 4>;
using L = std::array<std::uint16_t, 2>;
using namespace std::string_view_literals;

// clang-format off
constexpr std::array<SignatureRow, 18> kSignatures = {{
    {1,  10003, N{contains(".KOA"), begins("\x81PIC"sv)}, 2, L{},               0, ".koa"},  // Koala
    {2,  9332,  N{},                                   0, L{0x3F8E},         1, ".pmg"},  // Paint Magic
    {3,  9009,  N{contains(".ART"), contains("PIC")},  2, L{0x2000},         1, ".art"},  // Art Studio
    {4,  9194,  N{},                                   0, L{0x4000},         1, ".ish"},  // Image System hires
    {5,  9218,  N{},                                   0, L{0x2000},         1, ".hed"},  // Hi-Eddi
    {6,  10242, N{contains(".A64"), begins("P-")},     2, L{0x4000},         1, ".a64"},  // Wigmore Artist 64
    {7,  9218,  N{contains(".DD"), begins("DD")},      2, L{0x5C00, 0x1C00}, 2, ".dd"},   // Doodle
    {8,  0,     N{contains(".JJ"), begins("JJ")},      2, L{0x5C00, 0x1C00}, 2, ".jj"},   // packed Doodle
    {9,  0,     N{contains(".GG"), begins("GG")},      2, L{0x6000},         1, ".gg"},   // packed Koala
    {10, 10218, N{},                                   0, L{0x3C00},         1, ".ism"},  // Image System MC
    {11, 10277, N{},                                   0, L{0x7EEF},         1, ".cdu"},  // CDU-Paint
    {12, 10242, N{contains(".PI"), contains("PI.")},   2, L{0xA000},         1, ".pi"},   // Blazing Paddles
    {13, 8194,  N{contains(".GCD"), contains("HV."), contains("HZ."), contains("FI.")}, 4, L{0x2000}, 1, ".gcd"},
    {14, 8002,  N{contains(".FGS"), contains("S.")},   2, L{0x2000},         1, ".fgs"},
    {15, 10018, N{contains(".OCP"), contains("MPIC")}, 2, L{0x2000},         1, ".ocp"},  // Advanced Art Studio
    {16, 10003, N{contains(".GIG"), contains("G'")},   2, L{0x6000},         1, ".gig"},  // Gigapaint MC
    {17, 8002,  N{contains(".GIH"), contains("G'")},   2, L{0x6000},         1, ".gih"},  // Gigapaint hires
    // A Koala file cut short: its bitmap and screen RAM whole, part of the rest missing. Not
    // packed, whatever its name says (a packed Koala file is far shorter), so it comes after
    // the packed-Koala row and reads with Koala's offsets, missing bytes as 0.
    {18, 9002,  N{},                                   0, L{0x6000},         1, ".koa", 10003},
}};
// clang-format on

bool matches(const SignatureRow& row, std::size_t size, std::string_view name, std::uint16_t load) {
    if (row.sizeEnd != 0 ? size < row.size || size >= row.sizeEnd : row.size != 0 && row.size != size) return false;
    if (row.nameCount > 0) {
        bool any = false;
        for (int i = 0; i < row.nameCount && !any; ++i) {
            const NameTest& t = row.names[static_cast<std::size_t>(i)];
            any = t.kind == NameTest::kContains ? nameContains(name, t.text) : nameBeginsWith(name, t.text);
        }
        if (!any) return false;
    }
    if (row.loadCount > 0) {
        bool any = false;
        for (int i = 0; i < row.loadCount; ++i) any = any || row.loads[static_cast<std::size_t>(i)] == load;
        if (!any) return false;
    }
    return true;
}

}  // namespace

std::vector<Signature> matchingSignatures(std::size_t size, std::string_view name, std::uint8_t b0,
                                          std::uint8_t b1) {
    const auto load = static_cast<std::uint16_t>(b0 | b1 << 8);
    std::vector<Signature> out;
    for (const SignatureRow& row : kSignatures)
        if (matches(row, size, name, load)) out.push_back({row.order, row.ext});
    return out;
}

Detection detectPictureFormat(const pictures::Definitions& definitions, std::size_t size, std::string_view name,
                              std::uint8_t b0, std::uint8_t b1, Detection d) {
    if (const auto& text = definitions.detectionError()) throw pictures::ConversionError(*text);
    for (const pictures::DetectionEntry& e : definitions.detection()) {
        if (e.length >= 0 && static_cast<std::size_t>(e.length) == size && b0 == e.low && b1 == e.high) {
            d.ext = e.ext;
            d.found = !d.ext.empty();
        }
    }
    for (const Signature& s : matchingSignatures(size, name, b0, b1)) {
        d.found = true;
        d.ext = s.ext;
    }
    return d;
}

}  // namespace quillmar::thumbnails
