// The settings that survive a restart, on QSettings.
//
// "VicePath" of "Tarvex" is the emulator path. It is kept per user: a machine-wide place is
// not writable by a user, so the path would be lost on every run. A machine-wide value is
// still read when the user has none. "Quillmar"/"Prefs" keeps the last folder
// (DirLabel_Caption), the window's position, the directory's view style and the explorer's
// disk-image filter.
#pragma once

#include <optional>

#include <QPoint>
#include <QString>

namespace quillmar::ui {

QString readVicePath();
void writeVicePath(const QString& path);

QString readLastFolder();
void writeLastFolder(const QString& folder);

std::optional<QPoint> readWindowPosition();
void writeWindowPosition(QPoint position);

// The style as its number; nullopt when none is stored or the value is no style.
std::optional<int> readViewStyle(int styleCount);
void writeViewStyle(int style);

bool readDiskImagesOnly();
void writeDiskImagesOnly(bool on);

}  // namespace quillmar::ui
