// The desktop program: the main window over the playlist, the disk view and the skin.
// Optional first argument: a playlist file to load at start-up, or a disk image to list.
#include <cstdio>
#include <cstring>
#include <string>

#include <QApplication>
#include <QLocale>
#include <QThreadPool>
#include <QTranslator>

#include "app/disk_image_argument.h"
#include "app/startup_timing.h"
#include "core/common/version.h"
#include "ui/main/main_window.h"
#include "ui/main/messages.h"

namespace {

constexpr int kPaintThreads = 4;

constexpr const char* kUsage =
    "usage: quillmar [PLAYLIST.ply | IMAGE.d64 | IMAGE.d71 | IMAGE.d81 | IMAGE.g64 | IMAGE.g71]\n"
    "       quillmar --version\n"
    "\n"
    "Browse C64 disk images and play playlists of their programs in VICE.\n"
    "A playlist is loaded at start-up (else auto.ply in the working folder, if there is\n"
    "one); a disk image opens with its folder in the tree and its directory listed.\n";

// Answered before the toolkit starts, so they work without a display.
bool answeredWithoutWindow(int argc, char** argv, int& status) {
    if (argc != 2) return false;
    std::string text;
    if (std::strcmp(argv[1], "--version") == 0) {
        text = "quillmar " + std::string(quillmar::versionText()) + "\n";
    } else if (std::strcmp(argv[1], "--help") == 0) {
        text = kUsage;
    } else {
        return false;
    }
    std::fwrite(text.data(), 1, text.size(), stdout);
    status = std::fflush(stdout) == 0 ? 0 : 1;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (int status = 0; answeredWithoutWindow(argc, argv, status)) return status;
    QApplication app(argc, argv);
    // Qt paints a fill taller than 96 rows on the global pool, one thread per core; starting
    // those threads costs the first paint more time and memory than the fills take. The
    // window's own long work has pools of its own (the thumbnails').
    QThreadPool::globalInstance()->setMaxThreadCount(kPaintThreads);
    QApplication::setApplicationName("quillmar");
    QApplication::setDesktopFileName("quillmar");
    const auto translations = quillmar::ui::installTranslations(QLocale::system());
    const QStringList arguments = QApplication::arguments();
    const auto image = quillmar::app::diskImageArgument(arguments);
    quillmar::ui::MainWindow window(quillmar::app::withoutDiskImage(arguments));
    quillmar::app::reportFirstPaintIfAsked(&window);
    window.show();
    if (image) window.openDiskImage(*image);
    return QApplication::exec();
}
