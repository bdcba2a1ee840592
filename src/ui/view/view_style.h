// How the directory view shows a disk: thumbnails, large icons, small icons, a list, the
// report (one column per field) or the block availability map as a grid.
#pragma once

namespace quillmar::ui {

enum class ViewStyle { Thumbnails, Icons, SmallIcons, List, Report, BlockMap };

}  // namespace quillmar::ui
