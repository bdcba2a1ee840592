/*
 * Watches the application's events for the first paint inside one window, prints the time and the
 * peak memory from a zero timer, and ends the event loop.
 */
#include "startup_timing.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

namespace quillmar::app {
namespace {

long peakResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        // For "VmHWM:   51234 kB", stol skips the blanks and stops at the unit, giving 51234.
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

class FirstPaint : public QObject {
public:
    explicit FirstPaint(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Installed on the application, the filter sees the events of other windows too. A child
        // widget's paint counts, since window() leads to its top-level window, and done_ prevents
        // a second report.
        if (!done_ && event->type() == QEvent::Paint && widget && widget->window() == window_) {
            done_ = true;
            // The frame reaches the screen when this round of painting is flushed.
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::system_clock::now().time_since_epoch();
                std::printf("first-paint-ns %lld\npeak-rss-kb %ld\n",
                            static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()),
                            peakResidentKb());
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        // False passes the event on, so the paint being timed still takes place.
        return false;
    }

private:
    QWidget* window_;
    bool done_ = false;
};

}  // namespace

void reportFirstPaintIfAsked(QWidget* window) {
    if (qEnvironmentVariableIsEmpty("QUILLMAR_STARTUP_TIMING")) return;
    // The window is the filter's parent and deletes it.
    QCoreApplication::instance()->installEventFilter(new FirstPaint(window));
}

}  // namespace quillmar::app
