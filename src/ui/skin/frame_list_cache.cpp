/*
 * Holds the single cache in a function-local static that instance() fills and releaseIfEmpty()
 * empties. Lists are owned here; callers get plain pointers that giveBack() ends.
 */
#include "ui/skin/frame_list_cache.h"

namespace quillmar::skin {
namespace {

std::unique_ptr<FrameListCache>& cacheSlot() {
    static std::unique_ptr<FrameListCache> cache;
    return cache;
}

}  // namespace

FrameListCache& FrameListCache::instance() {
    auto& cache = cacheSlot();
    if (!cache) cache = std::make_unique<FrameListCache>();
    return *cache;
}

FrameListCache* FrameListCache::current() { return cacheSlot().get(); }

FrameList* FrameListCache::listFor(int width, int height) {
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->width() == width && (*it)->height() == height) return it->get();
    lists_.push_back(std::make_unique<FrameList>(width, height));
    return lists_.back().get();
}

void FrameListCache::giveBack(FrameList* list) {
    // A list with used slots stays, since other buttons may still draw from it.
    if (!list || list->count() != 0) return;
    std::erase_if(lists_, [list](const std::unique_ptr<FrameList>& l) { return l.get() == list; });
}

void FrameListCache::releaseIfEmpty() {
    auto& cache = cacheSlot();
    // Destroying the cache ends earlier references from instance(); a later call builds a new one.
    if (cache && cache->empty()) cache.reset();
}

}  // namespace quillmar::skin
