// Keys pressed from the window go through the real key sender on the test display, which
// other tests' emulator windows share: these tests take turns with them.
#include <QFile>

#include "ui/main/filename_edit.h"
#include "ui/main/main_window_fixture.h"

namespace quillmar::ui {
namespace {

// A key press that finds no emulator window is skipped, and the status line says so.
TEST_F(MainWindowTest, TheStatusLineSaysWhenAKeyPressWasSkipped) {
    const QString emulator = file("windowless.sh");
    std::ofstream(emulator.toStdString()) << "#!/bin/sh\nexec sleep 30\n";
    QFile::setPermissions(emulator, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    std::ofstream(file("a.d64").toStdString()) << "x";  // the stand-in never reads it
    writePlaylist("auto.ply", {{file("a.d64").toStdString(), "HELLO", "1", "Escape", "1", "20"}});
    auto form = shownForm();
    child<FilenameEdit>(*form, "emulatorPath")->setText(emulator);
    clickOn(child<skin::ImageButton>(*form, "runButton"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->statusText() == "KEY NOT SENT: NO EMULATOR WINDOW"; }, 5000))
        << form->statusText().toStdString();
}

}  // namespace
}  // namespace quillmar::ui
