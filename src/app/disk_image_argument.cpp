#include "app/disk_image_argument.h"

#include <QFileInfo>

namespace quillmar::app {

std::optional<QString> diskImageArgument(const QStringList& arguments) {
    if (arguments.size() < 2) return std::nullopt;
    const QFileInfo file(arguments[1]);
    const QString suffix = file.suffix().toLower();
    if (suffix != "d64" && suffix != "d71" && suffix != "d81") return std::nullopt;
    if (!file.isFile()) return std::nullopt;
    return file.absoluteFilePath();
}

QStringList withoutDiskImage(const QStringList& arguments) {
    QStringList rest = arguments;
    if (diskImageArgument(arguments)) rest.removeAt(1);
    return rest;
}

}  // namespace quillmar::app
