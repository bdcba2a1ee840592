// Shared set-up of the widget tests: one QApplication on the offscreen platform (unless the
// test command gave a display), and settings kept in a private folder per test program.
#pragma once

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>

namespace quillmar::ui::testing {

struct UiTestEnvironment {
    QTemporaryDir home;
    QString userSettings() const { return home.filePath("user"); }
    QString systemSettings() const { return home.filePath("system"); }
};

inline UiTestEnvironment& uiTestEnvironment() {
    static UiTestEnvironment* env = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* e = new UiTestEnvironment;
        qputenv("XDG_DATA_HOME", e->home.filePath("data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", e->userSettings().toLocal8Bit());
        static int argc = 1;
        static char name[] = "quillmar-ui-tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, e->userSettings());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, e->systemSettings());
        return e;
    }();
    return *env;
}

// Forgets every stored setting, so a test starts like a first run.
inline void clearSettings() {
    uiTestEnvironment();
    QDir(uiTestEnvironment().userSettings()).removeRecursively();
    QDir(uiTestEnvironment().systemSettings()).removeRecursively();
}

}  // namespace quillmar::ui::testing
