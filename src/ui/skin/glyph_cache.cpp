/*
 * Hands out one shared list per frame size from a singleton made on first need; getList() adds
 * lists, returnList() drops unused ones, and releaseIfEmpty() then frees the cache itself.
 */
#include "ui/skin/glyph_cache.h"

namespace quillmar::skin {
namespace {

std::unique_ptr<GlyphCache>& cacheSlot() {
    static std::unique_ptr<GlyphCache> cache;
    return cache;
}

}  // namespace

GlyphCache& GlyphCache::instance() {
    auto& cache = cacheSlot();
    if (!cache) cache = std::make_unique<GlyphCache>();
    return *cache;
}

GlyphCache* GlyphCache::current() { return cacheSlot().get(); }

GlyphList* GlyphCache::getList(int width, int height) {
    for (auto it = lists_.rbegin(); it != lists_.rend(); ++it)
        if ((*it)->width() == width && (*it)->height() == height) return it->get();
    lists_.push_back(std::make_unique<GlyphList>(width, height));
    return lists_.back().get();
}

void GlyphCache::returnList(GlyphList* list) {
    // A list with used slots stays, since other glyphs may hold its pointer. Removing the last
    // list leaves the cache object in place until releaseIfEmpty().
    if (!list || list->count() != 0) return;
    std::erase_if(lists_, [list](const std::unique_ptr<GlyphList>& l) { return l.get() == list; });
}

void GlyphCache::releaseIfEmpty() {
    auto& cache = cacheSlot();
    if (cache && cache->empty()) cache.reset();
}

}  // namespace quillmar::skin
