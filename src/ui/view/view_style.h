// How the directory view shows a disk: thumbnails, large icons, small icons, a list, the
// report (one column per field), the block availability map as a grid, or the listing as a
// C64's screen shows it. The numbers are kept in the settings: a new style goes last.
#pragma once

namespace quillmar::ui {

enum class ViewStyle { Thumbnails, Icons, SmallIcons, List, Report, BlockMap, C64Screen };

}  // namespace quillmar::ui
