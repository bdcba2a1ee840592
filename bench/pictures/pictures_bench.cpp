// Decoding speed of a typical file of each decoder family, as the thumbnails use them: one
// decode per file into a new picture, the scratch kept by the caller. Target: under 0.5 ms
// per 320 x 200.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/pictures/decoder_registry.h"
#include "core/pictures/definitions.h"

namespace {

using namespace quillmar::pictures;
using ByteVector = std::vector<std::uint8_t>;

// Picture-like content: short runs of a few values, as drawn pictures have.
ByteVector pictureBytes(std::size_t n, std::uint32_t salt) {
    std::mt19937 rng(salt);
    ByteVector out;
    while (out.size() < n) {
        const auto v = static_cast<std::uint8_t>(rng());
        out.insert(out.end(), 1 + rng() % 12, v);
    }
    out.resize(n);
    return out;
}

ByteVector withHeader(ByteVector header, const ByteVector& body) {
    header.insert(header.end(), body.begin(), body.end());
    return header;
}

// Escape packing, count then value.
ByteVector packed(const ByteVector& data, std::uint8_t escape) {
    ByteVector out;
    for (std::size_t i = 0; i < data.size();) {
        std::size_t run = 1;
        while (i + run < data.size() && data[i + run] == data[i] && run < 255) ++run;
        if (run >= 4 || data[i] == escape) {
            out.insert(out.end(), {escape, static_cast<std::uint8_t>(run), data[i]});
            i += run;
        } else {
            out.push_back(data[i++]);
        }
    }
    return out;
}

// The shipped definitions, whatever the data folder of this build holds.
const Definitions& shippedDefinitions() {
    static const Definitions definitions = Definitions::load(QUILLMAR_SHIPPED_DATA_DIR);
    return definitions;
}

// As a thumbnail pass decodes: the scratch lives across files and gets each picture back.
void decode(benchmark::State& state, const char* decoderName, const char* ext, const ByteVector& file) {
    const DecoderRow& row = *findDecoder(decoderName);
    DecodeScratch scratch;
    for (auto _ : state) {
        std::optional<Picture> picture = row.decode(file, {ext}, shippedDefinitions(), scratch);
        benchmark::DoNotOptimize(picture->memory().data());
        scratch.recycle(std::move(*picture));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

// The scratch kept, the pictures kept by the caller: each one in fresh memory.
void reload(benchmark::State& state, const char* decoderName, const char* ext, const ByteVector& file) {
    const DecoderRow& row = *findDecoder(decoderName);
    DecodeScratch scratch;
    for (auto _ : state) {
        std::optional<Picture> picture = row.decode(file, {ext}, shippedDefinitions(), scratch);
        benchmark::DoNotOptimize(picture->memory().data());
    }
}

// As the tool decodes its one file: a new scratch, all memory fresh.
void cold(benchmark::State& state, const char* decoderName, const char* ext, const ByteVector& file) {
    const DecoderRow& row = *findDecoder(decoderName);
    for (auto _ : state) {
        DecodeScratch scratch;
        std::optional<Picture> picture = row.decode(file, {ext}, shippedDefinitions(), scratch);
        benchmark::DoNotOptimize(picture->memory().data());
    }
}

const ByteVector kFliPlain = withHeader({0x00, 0x3C}, pictureBytes(17407, 1));
// A packed FLI Graph file: load address 3C00, header up to byte 35.
ByteVector fliPacked() {
    ByteVector header(35, 0);
    header[1] = 0x3C;
    return withHeader(header, packed(pictureBytes(17407, 2), 0xFF));
}
const ByteVector kFliPacked = fliPacked();
const ByteVector kAfli = withHeader({0x00, 0x40}, pictureBytes(16383, 3));
const ByteVector kBfli = withHeader({0xFF, 0x3B}, pictureBytes(33793, 4));
const ByteVector kGunpaint = withHeader({0x00, 0x40}, pictureBytes(33601, 5));
const ByteVector kEciPacked = withHeader({0x00, 0x40, 0xFE}, packed(pictureBytes(32768, 6), 0xFE));
const ByteVector kDrazlace = withHeader({0x00, 0x58}, pictureBytes(18240, 7));
const ByteVector kTruePaint = withHeader({0x00, 0x9C}, pictureBytes(19432, 8));

// Amica, GoDot, definition-driven, Loadstar, GEOS and Printfox files.
const ByteVector kAmica = withHeader({0x00, 0x40}, packed(pictureBytes(10001, 9), 0xC2));
ByteVector godotPicture() {
    ByteVector f = withHeader({'G', 'O', 'D', '0'}, packed(pictureBytes(32000, 10), 0xAD));
    f.push_back(0);  // the last byte is never unpacked
    return f;
}
const ByteVector kGodot = godotPicture();
// A Koala-type file, decoded by the shipped ".koa" definition.
const ByteVector kKoala = withHeader({0x00, 0x60}, pictureBytes(10001, 11));
ByteVector loadstarPicture() {
    ByteVector f{0x00, 0x40, 0x00, 0xFE, 0x06};
    for (auto [size, escape, pattern] : {std::tuple{8000u, 0xFE, 12u}, {1000u, 0x00, 13u}, {1000u, 0xFF, 14u}}) {
        const ByteVector section = packed(pictureBytes(size, pattern), static_cast<std::uint8_t>(escape));
        f.insert(f.end(), section.begin(), section.end());
    }
    return f;
}
const ByteVector kLoadstar = loadstarPicture();
// A geoPaint document of 12 strips (640 x 192) in the transfer layout, each strip stored as
// copies of up to 63 bytes.
ByteVector geoPaint() {
    ByteVector f(762, 0);
    f[329] = 'P', f[330] = 'a', f[331] = 'i';
    for (std::size_t n = 0; n < 127; ++n) f[509 + 2 * n] = n < 12 ? 0 : 255;
    for (std::size_t n = 0; n < 12; ++n) {
        const ByteVector strip = pictureBytes(1448, static_cast<std::uint32_t>(20 + n));
        ByteVector record;
        for (std::size_t i = 0; i < strip.size(); i += 63) {
            const std::size_t k = std::min<std::size_t>(63, strip.size() - i);
            record.push_back(static_cast<std::uint8_t>(k));
            record.insert(record.end(), strip.begin() + static_cast<std::ptrdiff_t>(i),
                          strip.begin() + static_cast<std::ptrdiff_t>(i + k));
        }
        const std::size_t blocks = (record.size() + 253) / 254;
        f[508 + 2 * n] = static_cast<std::uint8_t>(blocks);
        f[509 + 2 * n] = static_cast<std::uint8_t>(record.size() - (blocks - 1) * 254);
        record.resize(blocks * 254, 0);
        f.insert(f.end(), record.begin(), record.end());
    }
    return f;
}
const ByteVector kGeoPaint = geoPaint();
ByteVector printfox() {
    ByteVector f = withHeader({'B'}, pictureBytes(8000, 15));
    for (std::size_t i = 1; i < f.size(); ++i)
        if (f[i] == 0x9B) f[i] = 0x9A;
    f.insert(f.end(), 5, 0);
    return f;
}
const ByteVector kPrintfox = printfox();

}  // namespace

BENCHMARK_CAPTURE(decode, fli_plain, "fli", ".fli", kFliPlain);
BENCHMARK_CAPTURE(decode, fli_packed, "fli", ".fli", kFliPacked);
BENCHMARK_CAPTURE(decode, afli_plain, "afli", ".afl", kAfli);
BENCHMARK_CAPTURE(decode, bfli_320x400, "bfli", "", kBfli);
BENCHMARK_CAPTURE(decode, gunpaint_interlace, "ifli", "", kGunpaint);
BENCHMARK_CAPTURE(decode, eci_packed_interlace, "eci", "", kEciPacked);
BENCHMARK_CAPTURE(decode, drazlace_interlace, "mci", ".drl", kDrazlace);
BENCHMARK_CAPTURE(decode, truepaint_interlace, "mci", ".mci", kTruePaint);

BENCHMARK_CAPTURE(reload, fli_plain, "fli", ".fli", kFliPlain);
BENCHMARK_CAPTURE(reload, truepaint_interlace, "mci", ".mci", kTruePaint);

BENCHMARK_CAPTURE(decode, amica_packed, "amica", "", kAmica);
BENCHMARK_CAPTURE(decode, godot_packed, "godot", "", kGodot);
BENCHMARK_CAPTURE(decode, koala_by_definition, "definition", ".koa", kKoala);
BENCHMARK_CAPTURE(decode, loadstar_packed, "loadstar", "", kLoadstar);
BENCHMARK_CAPTURE(decode, geopaint_640x192, "geos", "", kGeoPaint);
BENCHMARK_CAPTURE(decode, printfox_320x200, "printfox", "", kPrintfox);
BENCHMARK_CAPTURE(reload, godot_packed, "godot", "", kGodot);
BENCHMARK_CAPTURE(reload, koala_by_definition, "definition", ".koa", kKoala);
BENCHMARK_CAPTURE(reload, geopaint_640x192, "geos", "", kGeoPaint);
BENCHMARK_CAPTURE(cold, truepaint_interlace, "mci", ".mci", kTruePaint);
BENCHMARK_CAPTURE(cold, geopaint_640x192, "geos", "", kGeoPaint);

BENCHMARK_MAIN();
