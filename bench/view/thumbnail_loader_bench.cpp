// The directory view's thumbnail pass on worker threads: the 144-picture disk at 32 x 32
// with four workers, from the start of the pass to its last tile on the GUI thread, tiles
// delivered by signal. Target: 10 ms wall per disk. The counter gui_gap_ms is the longest
// the GUI thread's event loop went without turning while the pass ran (a 0 ms timer
// counts its turns): the window answers input throughout.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThreadPool>
#include <QTimer>

#include "core/common/data_folder.h"
#include "core/cbm/directory_listing.h"
#include "core/pictures/definitions_file.h"
#include "thumbnails/picture_disk.h"
#include "ui/view/thumbnail_loader.h"

namespace {

using namespace quillmar;
using Clock = std::chrono::steady_clock;

void BM_ViewThumbnailPassFourWorkers(benchmark::State& state) {
    setDataFolder(QUILLMAR_SHIPPED_DATA_DIR);
    const auto d64 = bench::buildPictureDisk();
    auto image = std::make_shared<cbm::DiskImage>();
    const bool loaded = !d64.empty() && image->loadFile(d64.string());
    if (!d64.empty()) std::filesystem::remove_all(d64.parent_path());
    if (!loaded) {
        state.SkipWithError("cc1541 is needed to build the disk");
        return;
    }
    const cbm::DirectoryListing listing = cbm::listDirectory(*image);
    if (listing.entries.size() != static_cast<std::size_t>(bench::kPictureDiskEntries)) {
        state.SkipWithError("the disk did not get 144 entries");
        return;
    }
    QThreadPool pool;
    pool.setMaxThreadCount(static_cast<int>(state.range(0)));
    ui::ThumbnailLoader loader;
    loader.setThreadPool(&pool);
    QEventLoop loop;
    int tiles = 0;
    QObject::connect(&loader, &ui::ThumbnailLoader::finished, [&](int n) {
        tiles = n;
        loop.quit();
    });
    double longestGap = 0;
    Clock::time_point lastTurn;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const auto now = Clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double, std::milli>(now - lastTurn).count());
        lastTurn = now;
    });
    for (auto _ : state) {
        lastTurn = Clock::now();
        turns.start();
        loader.start(image, listing.entries, 32, 32);
        loop.exec();
        turns.stop();
        if (tiles != bench::kPictureDiskEntries) state.SkipWithError("a tile is missing");
    }
    state.counters["gui_gap_ms"] = longestGap;
}
BENCHMARK(BM_ViewThumbnailPassFourWorkers)->Arg(4)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
