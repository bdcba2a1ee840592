// The desktop program: the main window over the playlist, the disk view and the skin.
// Optional first argument: a playlist file to load at start-up.
#include <QApplication>
#include <QLocale>
#include <QTranslator>

#include "startup_timing.h"
#include "ui/main/main_window.h"
#include "ui/main/messages.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("quillmar");
    const auto translations = quillmar::ui::installTranslations(QLocale::system());
    quillmar::ui::MainWindow window(QApplication::arguments());
    quillmar::app::reportFirstPaintIfAsked(&window);
    window.show();
    return QApplication::exec();
}
