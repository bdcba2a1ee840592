#include "ui/skin/stretch_plan.h"

#include <cmath>

#include <QPainter>

namespace quillmar::skin {
namespace {

int moved(int at, double share, int grown) { return at + static_cast<int>(std::lround(share * grown)); }

}  // namespace

QRect anchoredRect(QRect base, Anchors a, QSize grown) {
    const int left = moved(base.left(), a.left, grown.width());
    const int top = moved(base.top(), a.top, grown.height());
    const int right = moved(base.left() + base.width(), a.right, grown.width());
    const int bottom = moved(base.top() + base.height(), a.bottom, grown.height());
    return {left, top, right - left, bottom - top};
}

QImage composeStretched(const QImage& picture, const StretchPlan& plan, QSize size) {
    const QSize grown = size.expandedTo(picture.size()) - picture.size();
    QImage out(picture.size() + grown, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter p(&out);
    // Copies, alpha included; stretched pieces are flat in their direction, so the nearest
    // pixel is the right one.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (const StretchBand& band : plan.bands) {
        const int y0 = moved(band.top.at, band.top.share, grown.height());
        const int y1 = moved(band.bottom.at, band.bottom.share, grown.height());
        for (std::size_t i = 0; i + 1 < band.across.size(); ++i) {
            const StretchCut& a = band.across[i];
            const StretchCut& b = band.across[i + 1];
            const QRect from(a.at, band.top.at, b.at - a.at, band.bottom.at - band.top.at);
            const int x0 = moved(a.at, a.share, grown.width());
            const int x1 = moved(b.at, b.share, grown.width());
            if (from.isEmpty() || x1 <= x0 || y1 <= y0) continue;
            p.drawImage(QRect(x0, y0, x1 - x0, y1 - y0), source, from);
        }
    }
    for (const StretchOverlay& o : plan.overlays) {
        const QPoint to(moved(o.piece.x(), o.shareX, grown.width()), moved(o.piece.y(), o.shareY, grown.height()));
        if (!o.fill.isEmpty()) {
            const int extra = static_cast<int>(std::lround(o.fillShare * grown.height()));
            p.drawImage(QRect(to, o.piece.size() + QSize(0, extra)), source, o.fill);
        }
        p.drawImage(to, source, o.piece);
    }
    return out;
}

const StretchPlan& mainSkinPlan() {
    constexpr double T = kTreeWidthShare;
    constexpr double U = kUpperHeightShare;
    // Across: the vents and the case edges; the rainbows either side of the centred title
    // plate; the monitor's top border; tree and directory with the settings panel's column;
    // the playlist and the status row; the keyboard (letters and F keys on the left, power
    // and exit on the right).
    const std::vector<StretchCut> caseRows{{0, 0}, {44, 0}, {880, 1}, {924, 1}};
    const std::vector<StretchCut> titleRows{{0, 0}, {44, 0}, {220, 0.5}, {690, 0.5}, {880, 1}, {924, 1}};
    const std::vector<StretchCut> borderRows{{0, 0}, {80, 0}, {840, 1}, {924, 1}};
    const std::vector<StretchCut> upperRows{{0, 0}, {80, 0}, {356, T}, {380, T}, {676, 1}, {924, 1}};
    const std::vector<StretchCut> lowerRows{{0, 0}, {90, 0}, {830, 1}, {924, 1}};
    const std::vector<StretchCut> keyRows{{0, 0}, {610, 0}, {680, 1}, {924, 1}};
    static const StretchPlan plan{
        {
            {{0, 0}, {88, 0}, caseRows},
            {{88, 0}, {144, 0}, titleRows},
            {{144, 0}, {150, 0}, caseRows},
            {{150, 0}, {168, 0}, borderRows},
            {{168, 0}, {180, 0}, upperRows},
            {{180, 0}, {416, U}, upperRows},
            {{416, U}, {426, U}, upperRows},
            {{426, U}, {440, U}, lowerRows},
            {{440, U}, {560, 1}, lowerRows},
            {{560, 1}, {596, 1}, lowerRows},
            {{596, 1}, {768, 1}, keyRows},
        },
        // The settings panel keeps its size at the top of its column; the monitor's border
        // fills the column below it.
        {{QRect(686, 168, 160, 258), 1, 0, QRect(60, 300, 4, 4), U}},
    };
    return plan;
}

}  // namespace quillmar::skin
