// An empty Qt window of the main window's size that reports its first paint as the
// desktop program does: the floor its start-up is measured against.
#include <QApplication>
#include <QWidget>

#include "app/startup_timing.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(924, 768);
    quillmar::app::reportFirstPaintIfAsked(&window);
    window.show();
    return QApplication::exec();
}
