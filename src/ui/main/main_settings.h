// The settings that survive a restart, on QSettings.
//
// "VicePath" of "Tarvex" is the emulator path. It is kept per user: a machine-wide place is
// not writable by a user, so the path would be lost on every run. A machine-wide value is
// still read when the user has none. "Quillmar"/"Prefs" keeps the last folder
// (DirLabel_Caption) and the window's position.
#pragma once

#include <optional>

#include <QPoint>
#include <QString>

namespace quillmar::ui {

QString readVicePath();
void writeVicePath(const QString& path);
// "ViceOptions" of "Tarvex", beside the emulator path: empty by default.
QString readViceOptions();
void writeViceOptions(const QString& options);

QString readLastFolder();
void writeLastFolder(const QString& folder);

std::optional<QPoint> readWindowPosition();
void writeWindowPosition(QPoint position);

}  // namespace quillmar::ui
