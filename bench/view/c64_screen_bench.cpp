// The C64 screen style's pictures of the longest listing a disk gives (4,096 files, the
// listing's cap): the screen printed by LIST and drawn as the view draws it, normal and
// reversed, on the GUI thread when a disk is listed.
#include <benchmark/benchmark.h>

#include "cbm/image_builder.h"
#include "core/cbm/directory_listing.h"
#include "core/cbm/directory_screen.h"
#include "ui/view/screen_image.h"

namespace {

using namespace quillmar;

void BM_C64ScreenOfTheLongestListing(benchmark::State& state) {
    cbm::DiskImage image;
    image.loadBytes(cbm::testing::endlessDirectoryD81());
    const cbm::DirectoryListing listing = cbm::listDirectory(image);
    for (auto _ : state) {
        const cbm::DirectoryScreen screen = cbm::directoryScreen(listing, charset::CharacterSet::upperGraphics);
        const ui::ScreenRows rows{0, screen.screen.rowCount(), charset::kScreenColumns};
        benchmark::DoNotOptimize(ui::screenImage(screen.screen, rows));
        benchmark::DoNotOptimize(ui::screenImage(screen.screen, rows, true));
    }
    state.counters["files"] = static_cast<double>(listing.entries.size());
}
BENCHMARK(BM_C64ScreenOfTheLongestListing)->Unit(benchmark::kMillisecond);

}  // namespace
