// WindowRegion: the holder of a skinned window's outline (or none), with a reference back to
// the skin that holds it.
#pragma once

#include <QRegion>

#include <optional>

namespace quillmar::skin {

class SkinnedWindow;

class WindowRegion {
public:
    explicit WindowRegion(SkinnedWindow* owner) : owner_(owner) {}
    SkinnedWindow* owner() const { return owner_; }
    bool hasRegion() const { return region_.has_value(); }
    const std::optional<QRegion>& region() const { return region_; }
    void setRegion(std::optional<QRegion> region) { region_ = std::move(region); }

private:
    SkinnedWindow* owner_;
    std::optional<QRegion> region_;
};

}  // namespace quillmar::skin
