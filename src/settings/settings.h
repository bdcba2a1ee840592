// The settings that survive a restart, on QSettings, all in one file where Linux keeps
// them: CONFIG/quillmar/quillmar.conf, CONFIG being the user's config folder
// (user_folders.h: $XDG_CONFIG_HOME, else ~/.config).
//
// The file is read as every outside file is: only a regular file of at most 1 MiB. Any
// other (a FIFO, a device, a huge file) is passed over: the defaults are used, nothing is
// written and the file is left as it is; settingsProblem() says why, for one line on
// stderr or the status line.
//
// "VicePath" is the emulator path. It is kept per user: a machine-wide place is not
// writable by a user, so the path would be lost on every run. An administrator can set a
// machine-wide one in /etc/xdg/quillmar/quillmar.conf (or under $XDG_CONFIG_DIRS), read
// when the user has none. "Prefs" keeps the last folder (DirLabel_Caption),
// the window's position (Left, Top), the directory's view style (ViewStyle) and the
// explorer's disk-image filter (DiskImagesOnly) and the player's switches (Shuffle, Repeat,
// EmulatorPerEntry),
// the window's size (Width, Height, Maximized), the last folders used (RecentFolders) and the
// directory's character set (LowerCase).
//
// Earlier versions kept the emulator path in CONFIG/Tarvex.conf and the rest in
// CONFIG/Quillmar.conf. While the user's file does not exist yet, their values are
// carried over into it; the old files are left as they are.
//
// Only QtCore: quillmar-session-tool reads the emulator path through here too.
#pragma once

#include <optional>

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include "core/common/failure.h"

namespace quillmar::settings {

QString readVicePath();
void writeVicePath(const QString& path);
// "ViceOptions", beside the emulator path: empty by default.
QString readViceOptions();
void writeViceOptions(const QString& options);

QString readLastFolder();
void writeLastFolder(const QString& folder);

std::optional<QPoint> readWindowPosition();
void writeWindowPosition(QPoint position);

// The style as its number; nullopt when none is stored or the value is no style.
std::optional<int> readViewStyle(int styleCount);
void writeViewStyle(int style);

bool readDiskImagesOnly();
void writeDiskImagesOnly(bool on);

// The player's switches, "Shuffle" and "Repeat" under "Prefs"; off by default.
bool readShuffle();
void writeShuffle(bool on);
bool readRepeat();
void writeRepeat(bool on);

// "EmulatorPerEntry" under "Prefs": a new emulator for each entry instead of one for the
// whole list; off by default. quillmar-session-tool play reads it too.
bool readEmulatorPerEntry();
void writeEmulatorPerEntry(bool on);

// The window's size when not maximised ("Width", "Height") and whether it was ("Maximized").
std::optional<QSize> readWindowSize();
void writeWindowSize(QSize size, bool maximized);
bool readWindowMaximized();

// The folders the user opened disks in last, the latest first ("RecentFolders").
QStringList readRecentFolders();
void writeRecentFolders(const QStringList& folders);

// "LowerCase" under "Prefs": the directory shows the lower/upper case set; off by default.
bool readLowerCase();
void writeLowerCase(bool on);

// The user's settings file, for messages and tests; empty when the user has no config folder.
QString settingsFilePath();
// Why the user's settings are not read or kept just now (noUserFolder, or the file's own
// failure: notRegular, tooLarge, unreadable), for the one line a program says about it at
// its start; none when they are.
std::optional<Failure> settingsProblem();

}  // namespace quillmar::settings
