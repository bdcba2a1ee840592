// Listing + block map of a full 1541 image (144 files, 18 directory sectors), and the
// extraction of all its files. Target: listing + map well under 20 us per image. Loading
// the same disk as a G64 decodes every track's bit stream.
#include <benchmark/benchmark.h>

#include "cbm/gcr_builder.h"
#include "cbm/image_builder.h"
#include "core/cbm/extract.h"

namespace {
using namespace quillmar::cbm;
using namespace quillmar::cbm::testing;

// Each of the 144 files takes four sectors, 576 in all, which fits in the 664 sectors a 35-track
// 1541 disk has outside track 18, so the iterators into the free list stay in range.
DiskImage fullDisk() {
    ImageBuilder b(kD64Size);
    for (int t = 1; t <= 35; ++t) {  // a plausible BAM so the count has work to do
        // Track t's BAM entry starts at byte 4 * t: a free count of 3, then a bitmap whose three
        // low bits mark sectors 0 to 2 free, so count and bitmap agree.
        b.sector(18, 0)[4 + 4 * (t - 1)] = 3;
        b.sector(18, 0)[5 + 4 * (t - 1)] = 0x07;
    }
    std::vector<std::pair<int, int>> free;
    for (int t = 1; t <= 35; ++t) {
        // Track 18 holds the BAM and the directory, so no file data may land there.
        if (t == 18) continue;
        for (int s = 0; s < sectorsOnTrack(DiskFamily::cbm1541, t); ++s) free.emplace_back(t, s);
    }
    std::size_t next = 0;
    for (int i = 0; i < 144; ++i) {
        const int dirSector = 1 + i / 8;
        // Eight files share a directory sector, so the same link is written eight times; sector
        // 18, reached at i = 136, ends the chain with track 0.
        b.link(18, dirSector, dirSector < 18 ? 18 : 0, dirSector < 18 ? dirSector + 1 : 255);
        const std::size_t blocks = 4;
        std::vector<std::pair<int, int>> chain(free.begin() + static_cast<std::ptrdiff_t>(next),
                                               free.begin() + static_cast<std::ptrdiff_t>(next + blocks));
        next += blocks;
        // 916 bytes fill three sectors of 254 and put 154 in the fourth, matching the block count
        // in the slot.
        b.chain(chain, pattern(blocks * 254 - 100, static_cast<unsigned>(i)));
        b.slot(18, dirSector, i % 8,
               {0x82, static_cast<std::uint8_t>(chain[0].first), static_cast<std::uint8_t>(chain[0].second),
                "DEMO PART " + std::to_string(i), 0, 0, 0, 0, static_cast<int>(blocks)});
    }
    return b.image();
}

void BM_ListingAndBam(benchmark::State& state) {
    const DiskImage image = fullDisk();
    DirectoryListing listing;
    for (auto _ : state) {
        listDirectory(image, {}, listing);
        benchmark::DoNotOptimize(listing.blockMap.freeSectors);
    }
    if (listing.entries.size() != 144) state.SkipWithError("expected 144 rows");
}
BENCHMARK(BM_ListingAndBam);

void BM_ExtractAll(benchmark::State& state) {
    const DiskImage image = fullDisk();
    // Listed once outside the timed loop, so only extraction is measured.
    const DirectoryListing listing = listDirectory(image);
    for (auto _ : state) {
        std::size_t total = 0;
        std::vector<std::uint8_t> bytes;
        for (const auto& entry : listing.entries) {
            extractFile(image, entry, bytes);
            total += bytes.size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ExtractAll);

void BM_LoadG64(benchmark::State& state) {
    // The encoding to G64 is done before timing starts.
    const std::vector<std::uint8_t> file = makeGcrImage(sourceOf(fullDisk()));
    DiskImage image;
    for (auto _ : state) {
        image.loadBytes(file);
        benchmark::DoNotOptimize(image.kind());
    }
    if (image.kind() != DiskKind::G64) state.SkipWithError("expected a G64");
}
BENCHMARK(BM_LoadG64)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
