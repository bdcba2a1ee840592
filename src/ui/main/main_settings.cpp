/*
 * Stores the program's preferences in one per-user QSettings file, through pairs of free functions
 * that read or write a value. Each such call opens a short-lived UserSettings, whose constructor
 * first copies values from the older locations if the user's file does not exist yet. No state is
 * kept between calls except in the file, so the functions can be called in any order. Readers
 * check what they find, and give an empty optional or a default when a value is missing or
 * unusable.
 */
#include "ui/main/main_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace quillmar::ui {
namespace {

constexpr const char* kFolder = "quillmar";  // the folder under ~/.config and /etc/xdg
constexpr const char* kFile = "quillmar";    // its quillmar.conf
constexpr const char* kVicePath = "VicePath";
constexpr const char* kViceOptions = "ViceOptions";

// Where earlier versions kept what, under the same key names.
struct OldLocation {
    const char* organization;  // QSettings' user scope: ~/.config/ORGANIZATION.conf
    std::initializer_list<const char*> keys;
};
const OldLocation kOldLocations[] = {
    {"Tarvex", {kVicePath, kViceOptions}},
    {"Quillmar", {"Prefs/DirLabel_Caption", "Prefs/Left", "Prefs/Top"}},
};

void carryOverOldSettings(QSettings& settings) {
    // An existing file ends the carry-over, so old values cannot overwrite what the user has
    // changed since.
    if (QFileInfo::exists(settings.fileName())) return;
    for (const OldLocation& old : kOldLocations) {
        QSettings from(QSettings::NativeFormat, QSettings::UserScope, old.organization);
        // Without this, contains() would also find values from system-wide files, and they would
        // be copied as if they were the user's own.
        from.setFallbacksEnabled(false);
        for (const char* key : old.keys) {
            if (from.contains(key)) settings.setValue(key, from.value(key));
        }
    }
    // Written out at once, because the check above looks for the file on disk.
    settings.sync();
}

// The user's file alone: the machine-wide file is consulted only for the emulator path.
class UserSettings : public QSettings {
public:
    UserSettings() : QSettings(QSettings::NativeFormat, QSettings::UserScope, kFolder, kFile) {
        setFallbacksEnabled(false);
        carryOverOldSettings(*this);
    }
};

}  // namespace

// Uses a plain QSettings rather than UserSettings, so asking for the path does not set off the
// carry-over.
QString settingsFilePath() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kFolder, kFile).fileName();
}

QString readVicePath() {
    const QString own = UserSettings().value(kVicePath).toString();
    // An empty stored path counts as none: after writeVicePath("") the machine-wide value applies
    // again.
    if (!own.isEmpty()) return own;
    QSettings machine(QSettings::NativeFormat, QSettings::SystemScope, kFolder, kFile);
    machine.setFallbacksEnabled(false);
    return machine.value(kVicePath).toString();
}

void writeVicePath(const QString& path) { UserSettings().setValue(kVicePath, path); }

QString readViceOptions() { return UserSettings().value(kViceOptions).toString(); }

void writeViceOptions(const QString& options) { UserSettings().setValue(kViceOptions, options); }

QString readLastFolder() { return UserSettings().value("Prefs/DirLabel_Caption").toString(); }

void writeLastFolder(const QString& folder) { UserSettings().setValue("Prefs/DirLabel_Caption", folder); }

std::optional<QPoint> readWindowPosition() {
    UserSettings s;
    bool okLeft = false, okTop = false;
    const int left = s.value("Prefs/Left").toInt(&okLeft);
    const int top = s.value("Prefs/Top").toInt(&okTop);
    // Both coordinates must be present and numeric; half a position is dropped. Negative values
    // pass.
    if (!okLeft || !okTop) return std::nullopt;
    return QPoint(left, top);
}

void writeWindowPosition(QPoint position) {
    UserSettings s;
    s.setValue("Prefs/Left", position.x());
    s.setValue("Prefs/Top", position.y());
}

// Callers cast the result to an enum, so the range matters: with a styleCount of 7, a stored 6 is
// returned, while 7, -1 or text gives nullopt.
std::optional<int> readViewStyle(int styleCount) {
    bool ok = false;
    const int style = UserSettings().value("Prefs/ViewStyle").toInt(&ok);
    if (!ok || style < 0 || style >= styleCount) return std::nullopt;
    return style;
}

void writeViewStyle(int style) { UserSettings().setValue("Prefs/ViewStyle", style); }

bool readDiskImagesOnly() { return UserSettings().value("Prefs/DiskImagesOnly", false).toBool(); }

void writeDiskImagesOnly(bool on) { UserSettings().setValue("Prefs/DiskImagesOnly", on); }

bool readShuffle() { return UserSettings().value("Prefs/Shuffle", false).toBool(); }

void writeShuffle(bool on) { UserSettings().setValue("Prefs/Shuffle", on); }

bool readRepeat() { return UserSettings().value("Prefs/Repeat", false).toBool(); }

void writeRepeat(bool on) { UserSettings().setValue("Prefs/Repeat", on); }

std::optional<QSize> readWindowSize() {
    UserSettings s;
    bool okWidth = false, okHeight = false;
    const int width = s.value("Prefs/Width").toInt(&okWidth);
    const int height = s.value("Prefs/Height").toInt(&okHeight);
    // Zero and negative sizes are refused too, but no minimum is applied here; that is left to the
    // caller.
    if (!okWidth || !okHeight || width <= 0 || height <= 0) return std::nullopt;
    return QSize(width, height);
}

// For a maximized window the caller passes the normal size, so that un-maximizing after a restart
// has a size to return to.
void writeWindowSize(QSize size, bool maximized) {
    UserSettings s;
    s.setValue("Prefs/Width", size.width());
    s.setValue("Prefs/Height", size.height());
    s.setValue("Prefs/Maximized", maximized);
}

bool readWindowMaximized() { return UserSettings().value("Prefs/Maximized", false).toBool(); }

QStringList readRecentFolders() { return UserSettings().value("Prefs/RecentFolders").toStringList(); }

void writeRecentFolders(const QStringList& folders) { UserSettings().setValue("Prefs/RecentFolders", folders); }

}  // namespace quillmar::ui
