// The thumbnail pass over a full disk: 144 directory entries, every one a picture file
// (16 pictures in Koala, packed Koala, Art Studio, Doodle, packed Doodle and FLI form, and
// loop entries naming them again), at 32 x 32 on one core. Target: under 30 ms per disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "core/cbm/directory_listing.h"
#include "core/cbm/disk_image.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/disk_thumbnails.h"
#include "core/thumbnails/hermite.h"
#include "thumbnails/picture_disk.h"

namespace {

using namespace quillmar;
using namespace quillmar::thumbnails::testing_support;
namespace fs = std::filesystem;
using quillmar::bench::buildPictureDisk;
using quillmar::bench::kPictureDiskEntries;

void BM_ThumbnailPassFullDisk(benchmark::State& state) {
    const pictures::Definitions definitions = pictures::Definitions::load(QUILLMAR_SHIPPED_DATA_DIR);
    const fs::path d64 = buildPictureDisk();
    cbm::DiskImage image;
    const bool loaded = !d64.empty() && image.loadFile(d64.string());
    if (!d64.empty()) fs::remove_all(d64.parent_path());
    if (!loaded) {
        state.SkipWithError("cc1541 is needed to build the disk");
        return;
    }
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    if (listing.entries.size() != kPictureDiskEntries) {
        state.SkipWithError("the disk did not get 144 entries");
        return;
    }
    std::size_t drawn = 0;
    for (auto _ : state) {
        drawn += thumbnails::buildDiskThumbnails(
            image, listing, 32, 32,
            [](std::size_t, const pictures::Picture& tile) {
                benchmark::DoNotOptimize(tile.pixel(16, 16));
                return true;
            },
            definitions).tiles;
    }
    state.counters["rows"] = static_cast<double>(listing.entries.size());
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(drawn), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ThumbnailPassFullDisk)->Unit(benchmark::kMillisecond);

// The resampler's share of one thumbnail: a 320 x 200 picture to 32 x 20.
void BM_HermiteShrink320x200(benchmark::State& state) {
    pictures::Picture picture(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) picture.setPixel(x, y, static_cast<pictures::Rgb>(x * 0x10101 + y * 0x30201));
    thumbnails::ResampleScratch scratch;  // as a pass keeps it
    for (auto _ : state) benchmark::DoNotOptimize(thumbnails::resampleHermite(picture, 32, 20, scratch).pixel(3, 3));
}
BENCHMARK(BM_HermiteShrink320x200)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
