// A skin picture drawn at another size, nine-patch style in bands: the picture is cut into
// horizontal bands, each with its own cuts across. A cut edge moves by a share of the size
// change (0 stays, 1 moves with the far side); a piece whose two edges move by different
// shares is stretched, the others keep their pixels. Stretched pieces are chosen where the
// picture does not change in that direction, so corners, plates and keys keep their look.
// Overlays are fixed pieces drawn on top afterwards (a panel that must not stretch where the
// band around it does).
//
// At the picture's own size every piece lands where it came from: the result is the picture.
#pragma once

#include <vector>

#include <QImage>
#include <QRect>
#include <QSize>

namespace quillmar::skin {

// A cut and the share of the size change it moves by.
struct StretchCut {
    int at;
    double share;
};

struct StretchBand {
    StretchCut top, bottom;         // picture rows [top.at, bottom.at)
    std::vector<StretchCut> across; // from 0 to the picture's width
};

// A piece of the picture moved (never stretched) by shares of the size change. `fill`, if
// set, is a flat piece of the picture stretched first over the piece's place and the rows
// below it that the band around has grown by (`fillShare` of the height change).
struct StretchOverlay {
    QRect piece;
    double shareX, shareY;
    QRect fill;
    double fillShare = 0;
};

struct StretchPlan {
    std::vector<StretchBand> bands;
    std::vector<StretchOverlay> overlays;
};

// Where a rectangle of the picture's layout lands when the window is `grown` larger: each
// edge moves by its share.
struct Anchors {
    double left = 0, right = 0, top = 0, bottom = 0;
};
QRect anchoredRect(QRect base, Anchors anchors, QSize grown);

// The picture drawn at `size` (not smaller than the picture) by the plan; alpha kept.
QImage composeStretched(const QImage& picture, const StretchPlan& plan, QSize size);

// The main window's skin (924 × 768) cut so that the folder tree, the directory and the
// playlist grow; the shares are the ones the window's controls are anchored by.
inline constexpr double kTreeWidthShare = 0.35;   // of the extra width; the directory takes the rest
inline constexpr double kUpperHeightShare = 0.5;  // tree and directory; the playlist takes the rest
const StretchPlan& mainSkinPlan();

}  // namespace quillmar::skin
