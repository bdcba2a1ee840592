/*
 * Answers the icon and type questions of file models and dialogs from a few icons made once in the
 * constructor and only handed out afterwards. A directory is told by its file status, anything
 * else by whether its name counts as a disk image for the playlist core. useNameOnlyIcons puts the
 * one shared provider on a dialog, so its list follows the same rule.
 */
#include "ui/main/name_icon_provider.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QStyle>

#include "core/playlist/playlist_editing.h"

namespace quillmar::ui {
namespace {

// A 5.25" floppy: dark sleeve, label, hub hole and the read slot.
QIcon drawDiskImageIcon() {
    QIcon icon;
    for (const int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        // The shapes are given on a 16 x 16 grid. u is 1 for the small pixmap and 2 for the large
        // one, so the 14 units of the sleeve cover 14 or 28 pixels.
        const double u = size / 16.0;
        p.scale(u, u);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 36, 80));
        p.drawRect(QRectF(1, 1, 14, 14));
        p.setBrush(QColor(236, 234, 255));
        p.drawRect(QRectF(3, 2, 10, 4));
        p.setBrush(QColor(140, 128, 220));
        p.drawRect(QRectF(4, 3, 8, 1));
        p.setBrush(QColor(200, 196, 230));
        p.drawEllipse(QPointF(8, 10), 2.2, 2.2);
        // The sleeve's colour again, so the inner circle reads as a hole through the hub.
        p.setBrush(QColor(40, 36, 80));
        p.drawEllipse(QPointF(8, 10), 0.9, 0.9);
        p.setBrush(QColor(20, 18, 40));
        p.drawRect(QRectF(7.3, 12.6, 1.4, 2.2));
        // The painter has to let go of the pixmap before the icon takes it.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool isDiskImageName(const QString& name) {
    return playlist::isDiskImagePath(QFile::encodeName(name).toStdString());
}

}  // namespace

NameIconProvider::NameIconProvider() {
    QStyle* style = QApplication::style();
    folder_ = style->standardIcon(QStyle::SP_DirIcon);
    file_ = style->standardIcon(QStyle::SP_FileIcon);
    drive_ = style->standardIcon(QStyle::SP_DriveHDIcon);
    computer_ = style->standardIcon(QStyle::SP_ComputerIcon);
    diskImage_ = drawDiskImageIcon();
}

QIcon NameIconProvider::icon(IconType type) const {
    switch (type) {
    case Computer: return computer_;
    case Drive: return drive_;
    case Folder: return folder_;
    // Desktop, network and trash have no icon of their own here and look like files.
    default: return file_;
    }
}

QIcon NameIconProvider::icon(const QFileInfo& info) const {
    // isDir() answers from the status the model already took; nothing is opened.
    if (info.isDir()) return info.isRoot() ? drive_ : folder_;
    return isDiskImageName(info.fileName()) ? diskImage_ : file_;
}

QString NameIconProvider::type(const QFileInfo& info) const {
    if (info.isDir()) return QApplication::translate("NameIconProvider", "Folder");
    if (isDiskImageName(info.fileName())) return QApplication::translate("NameIconProvider", "Disk image");
    // Only the part after the last dot counts: "a.tar.gz" gives "GZ File", and a name without a
    // dot gives plain "File".
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QApplication::translate("NameIconProvider", "File")
                            : QApplication::translate("NameIconProvider", "%1 File").arg(suffix.toUpper());
}

NameIconProvider* NameIconProvider::shared() {
    // The first call builds the provider, so it belongs on the GUI thread once the application
    // exists.
    static NameIconProvider* provider = new NameIconProvider;  // lives as long as the models that use it
    return provider;
}

void useNameOnlyIcons(QFileDialog* dialog) {
    // The desktop's dialogs sniff file contents themselves, so the program shows its own.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::DontUseCustomDirectoryIcons);
    // A native dialog ignores an icon provider, so the widget dialog has to be chosen before this
    // call.
    dialog->setIconProvider(NameIconProvider::shared());
}

}  // namespace quillmar::ui
