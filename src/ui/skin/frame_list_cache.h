// FrameListCache: the process-wide set of frame lists, one per frame size, so every button of one
// size shares one list. It exists while any button needs it and goes away with the last list.
#pragma once

#include <memory>
#include <vector>

#include "ui/skin/frame_list.h"

namespace quillmar::skin {

class FrameListCache {
public:
    // The cache, creating it on first need; current() is null while none exists.
    static FrameListCache& instance();
    static FrameListCache* current();

    // The list for a frame size: the most recently added match, or a new list.
    FrameList* listFor(int width, int height);
    // A list with no used slots is removed and freed.
    void giveBack(FrameList* list);
    bool empty() const { return lists_.empty(); }
    int listCount() const { return static_cast<int>(lists_.size()); }

    // Called when a button's frames go: frees the cache when it holds no list.
    static void releaseIfEmpty();

private:
    std::vector<std::unique_ptr<FrameList>> lists_;
};

}  // namespace quillmar::skin
