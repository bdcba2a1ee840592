// The desktop program: the main window over the playlist, the disk view and the skin.
// Optional first argument: a playlist file to load at start-up.
#include <QApplication>

#include "startup_timing.h"
#include "ui/main/main_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("quillmar");
    quillmar::ui::MainWindow mainForm(QApplication::arguments());
    quillmar::app::reportFirstPaintIfAsked(&mainForm);
    mainForm.show();
    return QApplication::exec();
}
