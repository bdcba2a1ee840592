// Icons and type names for file lists, decided by the name alone. Qt's own providers ask the
// MIME database, which reads a file's first bytes when its name says nothing: on a FIFO or a
// slow device that read blocks the thread that asked. This one never opens a file, and it
// gives disk images an icon of their own.
#pragma once

#include <QAbstractFileIconProvider>
#include <QIcon>

class QFileDialog;

namespace quillmar::ui {

class NameIconProvider : public QAbstractFileIconProvider {
public:
    // Made on the GUI thread: the file system model's worker asks for icons later.
    NameIconProvider();

    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

    // The process-wide provider, for every file list of the program.
    static NameIconProvider* shared();

private:
    QIcon folder_;
    QIcon file_;
    QIcon drive_;
    QIcon computer_;
    QIcon diskImage_;
};

// A file dialog of our own (not the desktop's) with the name-only provider.
void useNameOnlyIcons(QFileDialog* dialog);

}  // namespace quillmar::ui
