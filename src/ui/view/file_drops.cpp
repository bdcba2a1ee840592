/*
 * Filters a drag's URL list down to local paths, skipping remote ones; null data gives an empty
 * list.
 */
#include "ui/view/file_drops.h"

#include <QMimeData>
#include <QUrl>

namespace quillmar::ui {

QStringList droppedLocalFiles(const QMimeData* mime) {
    QStringList files;
    if (!mime || !mime->hasUrls()) return files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile()) files << url.toLocalFile();
    }
    return files;
}

}  // namespace quillmar::ui
