// GlyphCache: the process-wide set of glyph lists, one per frame size, so every button of one
// size shares one list. It exists while any glyph needs it and goes away with the last list.
#pragma once

#include <memory>
#include <vector>

#include "ui/skin/glyph_list.h"

namespace quillmar::skin {

class GlyphCache {
public:
    // The cache, creating it on first need; current() is null while none exists.
    static GlyphCache& instance();
    static GlyphCache* current();

    // The list for a frame size: the most recently added match, or a new list.
    GlyphList* getList(int width, int height);
    // A list with no used slots is removed and freed.
    void returnList(GlyphList* list);
    bool empty() const { return lists_.empty(); }
    int listCount() const { return static_cast<int>(lists_.size()); }

    // Called by a glyph's destruction: frees the cache when it holds no list.
    static void releaseIfEmpty();

private:
    std::vector<std::unique_ptr<GlyphList>> lists_;
};

}  // namespace quillmar::skin
