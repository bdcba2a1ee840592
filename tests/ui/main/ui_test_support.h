// Shared set-up of the widget tests: one QApplication on the offscreen platform (unless the
// test command gave a display), and settings kept in a private folder per test program.
#pragma once

#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace quillmar::ui::testing {

struct UiTestEnvironment {
    QTemporaryDir home;
    QString userSettings() const { return home.filePath("user"); }
    QString systemSettings() const { return home.filePath("system"); }
};

inline UiTestEnvironment& uiTestEnvironment() {
    static UiTestEnvironment* env = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // Kept for the whole run (the application outlives every test); its folder goes at exit.
        auto* e = new UiTestEnvironment;
        std::atexit([] { QDir(uiTestEnvironment().home.path()).removeRecursively(); });
        qputenv("XDG_DATA_HOME", e->home.filePath("data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", e->home.filePath("cache").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", e->userSettings().toLocal8Bit());
        qputenv("XDG_CONFIG_DIRS", e->systemSettings().toLocal8Bit());
        static int argc = 1;
        static char name[] = "quillmar-ui-tests";
        static char* argv[] = {name, nullptr};
        new QApplication(argc, argv);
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

// A widget of a window by its object name; a missing one fails the test.
template <class Widget>
Widget* child(const QObject& window, const char* name) {
    auto* widget = window.findChild<Widget*>(QString::fromLatin1(name));
    if (!widget) throw std::runtime_error(std::string("no widget named ") + name);
    return widget;
}

// A left click in the middle of a widget, as the user makes it.
inline void clickOn(QWidget* widget, QPoint at = {}) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
}

// Runs `action` on the next modal dialog once its event loop runs.
inline void whenModal(std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        poll->stop();
        poll->deleteLater();
        action(modal);
    });
    poll->start();
}

// Runs `action` on the next popup (a menu) once it shows.
inline void whenPopup(std::function<void(QWidget*)> action) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, action] {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        action(popup);
    });
    poll->start();
}

// Whether every modal dialog has closed (waiting for it, events running).
inline bool modalsClosed() {
    return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; });
}

}  // namespace quillmar::ui::testing
