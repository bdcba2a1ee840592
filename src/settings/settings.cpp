#include "settings/settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <filesystem>
#include <optional>

#include "core/common/file_io.h"
#include "core/common/user_folders.h"

namespace quillmar::settings {
namespace {

constexpr const char* kFolder = "quillmar";  // the folder under ~/.config and /etc/xdg
constexpr const char* kFileName = "quillmar.conf";
constexpr const char* kVicePath = "VicePath";
constexpr const char* kViceOptions = "ViceOptions";
// A settings file holds a handful of short lines; anything near this is not ours.
constexpr std::size_t kSettingsFileCap = 1 << 20;

// Where earlier versions kept what, under the same key names.
struct OldLocation {
    const char* fileName;  // in the user's config folder
    std::initializer_list<const char*> keys;
};
const OldLocation kOldLocations[] = {
    {"Tarvex.conf", {kVicePath, kViceOptions}},
    {"Quillmar.conf", {"Prefs/DirLabel_Caption", "Prefs/Left", "Prefs/Top"}},
};

QString userConfigFolder() {
    const std::filesystem::path folder = userFolder(UserFolder::config);
    return folder.empty() ? QString() : QFile::decodeName(QByteArray::fromStdString(folder.string()));
}

// Why the file cannot be read as settings (notRegular); none when it can, or when there is
// none yet. Settings files are read as every outside file is: never a FIFO (which would
// hang the start), a device or anything larger than the cap.
std::optional<Failure> problemWith(const QString& file) {
    const Result<Done> check = checkRegularFile(QFile::encodeName(file).toStdString(), kSettingsFileCap);
    if (check) return std::nullopt;
    return check.failure();
}

// Why the user's settings cannot be used just now; none when they can.
std::optional<Failure> currentProblem() {
    if (userConfigFolder().isEmpty()) return failure(FailureKind::noUserFolder, noUserFolderMessage(UserFolder::config));
    return problemWith(settingsFilePath());
}

// The user's file alone: the machine-wide file is consulted only for the emulator path.
// When it cannot be used the defaults stand and nothing is written: a file that is no
// settings file is left as it is.
class UserSettings {
public:
    UserSettings() {
        if (currentProblem()) return;
        const QString file = settingsFilePath();
        const bool fresh = !QFileInfo::exists(file);
        settings_.emplace(file, QSettings::NativeFormat);
        if (fresh) carryOverOldSettings(userConfigFolder());
    }

    QVariant value(const QString& key, const QVariant& fallback = {}) const {
        return settings_ ? settings_->value(key, fallback) : fallback;
    }
    void setValue(const QString& key, const QVariant& value) {
        if (settings_) settings_->setValue(key, value);
    }

private:
    // While the user's file does not exist yet, the old files' values are carried over.
    void carryOverOldSettings(const QString& folder) {
        for (const OldLocation& old : kOldLocations) {
            const QString file = folder + "/" + old.fileName;
            if (!QFileInfo::exists(file) || problemWith(file)) continue;
            QSettings from(file, QSettings::NativeFormat);
            for (const char* key : old.keys) {
                if (from.contains(key)) settings_->setValue(key, from.value(key));
            }
        }
        settings_->sync();
    }

    std::optional<QSettings> settings_;
};

// The machine-wide files, most important first.
QStringList machineSettingsFiles() {
    QStringList files;
    for (const std::filesystem::path& folder : machineConfigFolders())
        files << QFile::decodeName(QByteArray::fromStdString((folder / kFolder / kFileName).string()));
    return files;
}

}  // namespace

QString settingsFilePath() {
    const QString folder = userConfigFolder();
    return folder.isEmpty() ? QString() : folder + "/" + kFolder + "/" + kFileName;
}

std::optional<Failure> settingsProblem() { return currentProblem(); }

QString readVicePath() {
    const QString own = UserSettings().value(kVicePath).toString();
    if (!own.isEmpty()) return own;
    for (const QString& file : machineSettingsFiles()) {
        if (!QFileInfo::exists(file) || problemWith(file)) continue;
        const QString path = QSettings(file, QSettings::NativeFormat).value(kVicePath).toString();
        if (!path.isEmpty()) return path;
    }
    return {};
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
    if (!okLeft || !okTop) return std::nullopt;
    return QPoint(left, top);
}

void writeWindowPosition(QPoint position) {
    UserSettings s;
    s.setValue("Prefs/Left", position.x());
    s.setValue("Prefs/Top", position.y());
}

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

bool readEmulatorPerEntry() { return UserSettings().value("Prefs/EmulatorPerEntry", false).toBool(); }

void writeEmulatorPerEntry(bool on) { UserSettings().setValue("Prefs/EmulatorPerEntry", on); }

std::optional<QSize> readWindowSize() {
    UserSettings s;
    bool okWidth = false, okHeight = false;
    const int width = s.value("Prefs/Width").toInt(&okWidth);
    const int height = s.value("Prefs/Height").toInt(&okHeight);
    if (!okWidth || !okHeight || width <= 0 || height <= 0) return std::nullopt;
    return QSize(width, height);
}

void writeWindowSize(QSize size, bool maximized) {
    UserSettings s;
    s.setValue("Prefs/Width", size.width());
    s.setValue("Prefs/Height", size.height());
    s.setValue("Prefs/Maximized", maximized);
}

bool readWindowMaximized() { return UserSettings().value("Prefs/Maximized", false).toBool(); }

QStringList readRecentFolders() { return UserSettings().value("Prefs/RecentFolders").toStringList(); }

void writeRecentFolders(const QStringList& folders) { UserSettings().setValue("Prefs/RecentFolders", folders); }

bool readLowerCase() { return UserSettings().value("Prefs/LowerCase", false).toBool(); }

void writeLowerCase(bool on) { UserSettings().setValue("Prefs/LowerCase", on); }

}  // namespace quillmar::settings
