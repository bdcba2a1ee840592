#include "app/disk_image_argument.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "core/playlist/playlist_editing.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/main_form.h"
#include "ui/view/directory_view.h"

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

void openDiskImage(ui::TMainForm& form, const QString& path) {
    const std::string p = QFile::encodeName(path).toStdString();
    form.DirLabel->setText(QFile::decodeName(QByteArray::fromStdString(std::string(playlist::folderPart(p)))));
    form.VET->browseTo(path);
    form.CbmView->setImagePath(p);
    form.CbmView->listDirectory();
    form.CbmView->setViewStyle(ui::ViewStyle::Report);
}

}  // namespace quillmar::app
