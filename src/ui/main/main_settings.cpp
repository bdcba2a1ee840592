#include "ui/main/main_settings.h"

#include <QSettings>

namespace quillmar::ui {
namespace {

// User scope, which falls back to the system scope on reading.
QSettings tarvex() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Tarvex"); }

QSettings prefs() { return QSettings(QSettings::NativeFormat, QSettings::UserScope, "Quillmar"); }

}  // namespace

QString readVicePath() { return tarvex().value("VicePath").toString(); }

void writeVicePath(const QString& path) { tarvex().setValue("VicePath", path); }

QString readViceOptions() { return tarvex().value("ViceOptions").toString(); }

void writeViceOptions(const QString& options) { tarvex().setValue("ViceOptions", options); }

QString readLastFolder() { return prefs().value("Prefs/DirLabel_Caption").toString(); }

void writeLastFolder(const QString& folder) { prefs().setValue("Prefs/DirLabel_Caption", folder); }

std::optional<QPoint> readWindowPosition() {
    QSettings s = prefs();
    bool okLeft = false, okTop = false;
    const int left = s.value("Prefs/Left").toInt(&okLeft);
    const int top = s.value("Prefs/Top").toInt(&okTop);
    if (!okLeft || !okTop) return std::nullopt;
    return QPoint(left, top);
}

void writeWindowPosition(QPoint position) {
    QSettings s = prefs();
    s.setValue("Prefs/Left", position.x());
    s.setValue("Prefs/Top", position.y());
}

}  // namespace quillmar::ui
