/*
 * Takes a disk image out of the program's arguments: one test on the first argument, by extension
 * and by being an existing file, decides for both functions.
 */
#include "app/disk_image_argument.h"

#include <QFile>
#include <QFileInfo>

#include "core/playlist/playlist_editing.h"

namespace quillmar::app {

std::optional<QString> diskImageArgument(const QStringList& arguments) {
    if (arguments.size() < 2) return std::nullopt;
    if (!playlist::isDiskImagePath(QFile::encodeName(arguments[1]).toStdString())) return std::nullopt;
    const QFileInfo file(arguments[1]);
    if (!file.isFile()) return std::nullopt;
    return file.absoluteFilePath();
}

QStringList withoutDiskImage(const QStringList& arguments) {
    QStringList rest = arguments;
    // A result means there are at least two arguments, so index 1 exists.
    if (diskImageArgument(arguments)) rest.removeAt(1);
    return rest;
}

}  // namespace quillmar::app
