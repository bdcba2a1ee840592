/*
 * Shares a listing's thumbnails out among pool threads and hands the tiles back on the loader's
 * thread in list order. start() cancels the pass before it, fills a Pass that the queued jobs keep
 * alive, and queues one runShare() per worker. The workers report results under the entry's list
 * index, in whatever order they come; the watcher's signals bring deliver(), which emits them from
 * next_ onwards and waits at a gap. Workers hold the Pass and not the loader, so the loader can go
 * while they still run.
 */
#include "ui/view/thumbnail_loader.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include <QFutureInterface>
#include <QThreadPool>

#include "core/cbm/directory_entry.h"
#include "core/cbm/extract.h"
#include "core/common/data_folder.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/disk_thumbnails.h"
#include "ui/view/picture_images.h"

namespace quillmar::ui {

// The data folder's picture format definitions, read again when a file changed. Workers
// ask for them, so the GUI thread never reads the files.
struct ThumbnailLoader::DefinitionsSource {
    std::mutex mutex;
    pictures::DefinitionsFolder folder;

    std::shared_ptr<const pictures::Definitions> current() {
        const std::lock_guard lock(mutex);
        if (folder.folder() != dataFolder()) folder.setFolder(dataFolder());
        return folder.current();
    }
};

namespace {
// What the workers of one pass share; it lives until the last of them is done.
struct Pass {
    std::shared_ptr<const cbm::DiskImage> image;
    std::shared_ptr<ThumbnailLoader::DefinitionsSource> definitions;
    std::vector<cbm::DirectoryEntry> entries;
    std::vector<thumbnails::ThumbnailRow> rows;
    int width = 0, height = 0, workers = 1;
    QFutureInterface<ThumbnailLoader::Tile> results;
    std::atomic<int> running{0};
};

void runShare(const std::shared_ptr<Pass>& pass, int worker) {
    const auto step = static_cast<std::size_t>(pass->workers);
    std::vector<thumbnails::ThumbnailRow> share;
    for (std::size_t i = static_cast<std::size_t>(worker); i < pass->rows.size(); i += step) share.push_back(pass->rows[i]);
    // Leads from a place in the share back to the list: with 3 workers, worker 1 holds rows 1, 4
    // and 7, and j = 2 gives 1 + 2 * 3 = 7.
    const auto listIndex = [&](std::size_t j) { return static_cast<std::size_t>(worker) + j * step; };
    std::vector<std::uint8_t> bytes;
    const std::shared_ptr<const pictures::Definitions> definitions = pass->definitions->current();
    const thumbnails::PassOutcome done = thumbnails::buildThumbnails(
        share,
        [&](std::size_t j) {
            cbm::extractFile(*pass->image, pass->entries[listIndex(j)], bytes);
            return bytes;
        },
        pass->width, pass->height,
        [&](std::size_t j, const pictures::Picture& tile) {
            if (pass->results.isCanceled()) return false;
            pass->results.reportResult(ThumbnailLoader::Tile{imageOf(tile), std::nullopt}, static_cast<int>(listIndex(j)));
            return true;
        },
        *definitions);
    // A share that broke off uncancelled reports a failure at its first row without a tile;
    // otherwise deliver() would find a gap there and have no reason to give.
    if (done.tiles < share.size() && !pass->results.isCanceled())
        pass->results.reportResult(
            ThumbnailLoader::Tile{{}, done.failure.value_or(failure(FailureKind::malformed, "the pass ended"))},
            static_cast<int>(listIndex(done.tiles)));
    // One worker alone sees the count reach 0, so the finish is reported once and after every
    // share's results.
    if (--pass->running == 0) pass->results.reportFinished();
}
}  // namespace

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), definitions_(std::make_shared<DefinitionsSource>()) {
    connect(&watcher_, &QFutureWatcher<Tile>::resultsReadyAt, this, &ThumbnailLoader::deliver);
    connect(&watcher_, &QFutureWatcher<Tile>::finished, this, &ThumbnailLoader::deliver);
}

ThumbnailLoader::~ThumbnailLoader() { cancel(); }

QThreadPool* ThumbnailLoader::workerPool() {
    static QThreadPool pool;
    return &pool;
}

void ThumbnailLoader::cancel() {
    // Lowered first, so a deliver() still to come returns at once.
    running_ = false;
    future_.cancel();
    watcher_.setFuture(QFuture<Tile>());
}

void ThumbnailLoader::start(std::shared_ptr<const cbm::DiskImage> image, std::vector<cbm::DirectoryEntry> entries,
                            int width, int height) {
    cancel();
    auto pass = std::make_shared<Pass>();
    pass->image = std::move(image);
    pass->definitions = definitions_;
    // Made before the next line moves the entries away.
    pass->rows = thumbnails::thumbnailRows(entries);
    pass->entries = std::move(entries);
    pass->width = width;
    pass->height = height;
    QThreadPool* pool = pool_ ? pool_ : workerPool();
    // 3 entries on 8 threads make 3 workers; no entries still make 1, since a share has to run for
    // the finish to be reported.
    pass->workers = std::clamp(pool->maxThreadCount(), 1, std::max(1, static_cast<int>(pass->entries.size())));
    // Set in full before a job is queued, or a quick first share could reach 0 while others wait.
    pass->running = pass->workers;
    pass->results.reportStarted();
    future_ = pass->results.future();
    next_ = 0;
    count_ = static_cast<int>(pass->entries.size());
    running_ = true;
    watcher_.setFuture(future_);
    for (int w = 0; w < pass->workers; ++w) pool->start([pass, w] { runShare(pass, w); });
}

void ThumbnailLoader::deliver() {
    if (!running_) return;
    while (next_ < count_ && future_.isResultReadyAt(next_)) {
        const Tile tile = future_.resultAt(next_);
        if (tile.failure) {
            future_.cancel();
            emit stopped(next_, *tile.failure);
            if (running_) end();
            return;
        }
        emit tileReady(next_++, tile.image);
        if (!running_) return;  // a slot started another pass or cancelled this one
    }
    if (next_ == count_ || future_.isFinished()) end();
}

void ThumbnailLoader::end() {
    // Lowered before the signal, so a slot on finished() can start the next pass and leave it
    // running.
    running_ = false;
    emit finished(next_);
}

}  // namespace quillmar::ui
