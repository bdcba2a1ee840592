// Files dragged in from a file manager: the local files a drag carries, in their order.
#pragma once

#include <QStringList>

class QMimeData;

namespace quillmar::ui {

// Empty when the drag holds no local file (only remote URLs, or no URLs at all).
QStringList droppedLocalFiles(const QMimeData* mime);

}  // namespace quillmar::ui
