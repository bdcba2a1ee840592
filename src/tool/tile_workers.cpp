#include "tool/tile_workers.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "core/cbm/extract.h"
#include "core/thumbnails/disk_thumbnails.h"

namespace quillmar::tool {
namespace {

using pictures::Picture;

constexpr std::size_t kMaxWorkers = 4;
// Each worker costs a thread start: a short listing is drawn on this thread alone.
constexpr std::size_t kRowsPerWorker = 8;
// Rows a worker may draw ahead of the one handed over last, so tiles waiting stay few.
constexpr std::size_t kAheadPerWorker = 4;

// What the workers and the handing-over thread share, under the mutex. Each side is woken
// only by what it waits for: a tile (or a failure) for the handing-over thread, room ahead
// (or the stop) for a worker.
struct Handover {
    std::mutex mutex;
    std::condition_variable tileDrawn, roomMade;
    std::vector<std::optional<Picture>> tiles;  // drawn and not yet handed over
    std::size_t handed = 0;                      // rows handed over so far
    std::size_t failedAt = 0;                    // the first row whose decoder failed; rows: none
    std::optional<Failure> failure;              // why it failed there
    std::size_t ahead = 0;
    bool stop = false;
};

// Worker `worker` of `workers` draws rows worker, worker + workers, ... as the view's workers do.
void drawShare(std::size_t worker, std::size_t workers, const cbm::DiskImage& image,
               const cbm::DirectoryListing& listing, const std::vector<thumbnails::ThumbnailRow>& rows, int width,
               int height, const pictures::Definitions& definitions, Handover& hand) {
    std::vector<thumbnails::ThumbnailRow> share;
    for (std::size_t i = worker; i < rows.size(); i += workers) share.push_back(rows[i]);
    const auto rowOf = [&](std::size_t j) { return worker + j * workers; };
    const thumbnails::PassOutcome outcome = thumbnails::buildThumbnails(
        share,
        [&](std::size_t j) -> std::vector<std::uint8_t> {
            std::unique_lock lock(hand.mutex);
            hand.roomMade.wait(lock, [&] { return hand.stop || rowOf(j) < hand.handed + hand.ahead; });
            if (hand.stop) return {};
            lock.unlock();
            return cbm::extractFile(image, listing.entries[rowOf(j)]);
        },
        width, height,
        [&](std::size_t j, const Picture& tile) {
            const std::lock_guard lock(hand.mutex);
            if (hand.stop) return false;
            hand.tiles[rowOf(j)] = tile;
            if (rowOf(j) == hand.handed) hand.tileDrawn.notify_one();
            return true;
        },
        definitions);
    const std::lock_guard lock(hand.mutex);
    // Short of its share without being stopped: a decoder failed there.
    if (outcome.tiles < share.size() && !hand.stop && rowOf(outcome.tiles) < hand.failedAt) {
        hand.failedAt = rowOf(outcome.tiles);
        hand.failure = outcome.failure;
    }
    hand.tileDrawn.notify_one();
}

// The processors this process may run on (taskset, a container's share), not all there are.
std::size_t processorsToUse() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max<std::size_t>(1, std::thread::hardware_concurrency());
}

}  // namespace

thumbnails::PassOutcome buildTilesInOrder(const cbm::DiskImage& image, const cbm::DirectoryListing& listing,
                                          int width, int height, const thumbnails::ThumbnailReady& ready,
                                          const pictures::Definitions& definitions) {
    const std::size_t count = listing.entries.size();
    const std::size_t workers = std::min({processorsToUse(), kMaxWorkers, count / kRowsPerWorker});
    if (workers < 2) return thumbnails::buildDiskThumbnails(image, listing, width, height, ready, definitions);

    const std::vector<thumbnails::ThumbnailRow> rows = thumbnails::thumbnailRows(listing.entries);
    Handover hand;
    hand.tiles.resize(count);
    hand.failedAt = count;
    hand.ahead = kAheadPerWorker * workers;
    std::vector<std::thread> threads;
    // The workers end before this function does, whatever leaves it.
    struct Joiner {
        Handover& hand;
        std::vector<std::thread>& threads;
        ~Joiner() {
            {
                const std::lock_guard lock(hand.mutex);
                hand.stop = true;
            }
            hand.roomMade.notify_all();
            for (std::thread& t : threads) t.join();
        }
    } joiner{hand, threads};
    for (std::size_t w = 0; w < workers; ++w)
        threads.emplace_back(drawShare, w, workers, std::cref(image), std::cref(listing), std::cref(rows), width,
                             height, std::cref(definitions), std::ref(hand));

    thumbnails::PassOutcome delivered;
    for (std::size_t i = 0; i < count; ++i) {
        std::optional<Picture> tile;
        {
            std::unique_lock lock(hand.mutex);
            hand.tileDrawn.wait(lock, [&] { return hand.tiles[i].has_value() || hand.failedAt <= i; });
            if (hand.failedAt <= i) {
                delivered.failure = hand.failure;
                break;
            }
            tile = std::move(hand.tiles[i]);
            hand.tiles[i].reset();
        }
        ++delivered.tiles;
        const bool more = !ready || ready(i, *tile);
        {
            const std::lock_guard lock(hand.mutex);
            hand.handed = i + 1;
        }
        hand.roomMade.notify_all();
        if (!more) break;
    }
    return delivered;
}

}  // namespace quillmar::tool
