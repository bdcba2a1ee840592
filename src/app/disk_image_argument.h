// A disk image named on the command line ("Open with Quillmar" on a .d64, .d71, .d81, .g64 or .g71):
// the window opens with the image's folder in the tree, the image selected, and its
// directory listed (MainWindow::openDiskImage). A playlist argument goes to the main window
// as before.
#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace quillmar::app {

// The first argument after the program, when it is an existing file with a disk image's
// extension (in any case).
std::optional<QString> diskImageArgument(const QStringList& arguments);

// The arguments without a disk image argument, for the main window.
QStringList withoutDiskImage(const QStringList& arguments);

}  // namespace quillmar::app
