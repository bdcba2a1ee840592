// Starts the real program on the test display and drives it with real input events: with a
// playlist and a folder of sample disks it checks its window, lists a disk from the keyboard
// and keeps a screenshot of the result in <build>/screenshots/main-window.png; a click
// after a dialog accepted with Enter reaches its button; and a disk dragged in from another
// program by X's drag and drop protocol is listed.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "core/playlist/playlist_file.h"
#include "ui/view/sample_disk.h"

// Xlib last: its macros (None, Bool, Status ...) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>


namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kTitle = "Quillmar (JX 09/03)";

std::string windowName(Display* d, Window w) {
    XTextProperty prop;
    std::string name;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    const Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
    if (XGetTextProperty(d, w, &prop, netName) && prop.value) {
        if (prop.encoding == utf8) name.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    if (name.empty() && XGetWMName(d, w, &prop) && prop.value) {
        name.assign(reinterpret_cast<char*>(prop.value), prop.nitems);
        XFree(prop.value);
    }
    return name;
}

std::optional<Window> findWindow(Display* d, Window from, const std::string& title) {
    if (windowName(d, from) == title) return from;
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, from, &root, &parent, &children, &count)) return std::nullopt;
    std::optional<Window> found;
    for (unsigned i = 0; i < count && !found; ++i) found = findWindow(d, children[i], title);
    if (children) XFree(children);
    return found;
}

void pressKey(Display* d, KeySym sym) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, True, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(40ms);
    XTestFakeKeyEvent(d, code, False, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(300ms);
}

void clickAt(Display* d, Window window, int x, int y) {
    int rx = 0, ry = 0;
    Window child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &rx, &ry, &child);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(100ms);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(40ms);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XFlush(d);
    std::this_thread::sleep_for(300ms);
}

std::optional<Window> waitForWindow(Display* d, const std::string& title, bool shown = true) {
    for (int i = 0; i < 50; ++i) {
        const std::optional<Window> w = findWindow(d, DefaultRootWindow(d), title);
        XWindowAttributes a;
        const bool viewable = w && XGetWindowAttributes(d, *w, &a) && a.map_state == IsViewable;
        if (viewable == shown) return viewable ? w : std::optional<Window>(0);
        std::this_thread::sleep_for(100ms);
    }
    return std::nullopt;
}

// With real input events: LOAD, a name typed with its completion list open, Enter; the next
// click on an image button must reach it.
TEST(RealProgram, AfterLoadingWithEnterTheNextClickReachesItsButton) {
    Display* display = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no X display";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(quillmar::playlist::savePlaylistFile(home.filePath("evening.ply").toStdString(),
                                         {{"/demos/a.d64", "HELLO", "1", "NO", "60", "300"}}));
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QString(QUILLMAR_BUILD_BIN_DIR) + "/quillmar", {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const std::optional<Window> window = waitForWindow(display, kTitle);
    ASSERT_TRUE(window && *window) << "no window titled " << kTitle;
    std::this_thread::sleep_for(1s);

    clickAt(display, *window, 804, 348);  // LOAD
    ASSERT_TRUE(waitForWindow(display, "Load Playlist")) << "LOAD opened no dialog";
    std::this_thread::sleep_for(300ms);
    for (const KeySym key : {XK_e, XK_v, XK_e}) pressKey(display, key);  // the list completes it
    for (const KeySym key : {XK_n, XK_i, XK_n, XK_g, XK_period, XK_p, XK_l, XK_y}) pressKey(display, key);
    for (int i = 0; i < 3 && findWindow(display, DefaultRootWindow(display), "Load Playlist"); ++i) {
        pressKey(display, XK_Return);
    }
    ASSERT_TRUE(waitForWindow(display, "Load Playlist", false)) << "Enter did not accept the dialog";

    clickAt(display, *window, 804, 378);  // SAVE
    const std::optional<Window> save = waitForWindow(display, "Save Playlist");
    EXPECT_TRUE(save && *save) << "the click on SAVE was lost";
    if (save && *save) pressKey(display, XK_Escape);
    program.terminate();
    if (!program.waitForFinished(5000)) program.kill();
    XCloseDisplay(display);
}

// The pointer moved to (x, y) of window in steps, as a hand moves it, so a drag follows.
void glideTo(Display* d, Window window, int x, int y) {
    int tx = 0, ty = 0, fromX = 0, fromY = 0, wx = 0, wy = 0;
    unsigned mask = 0;
    Window root = 0, child = 0;
    XTranslateCoordinates(d, window, DefaultRootWindow(d), x, y, &tx, &ty, &child);
    XQueryPointer(d, DefaultRootWindow(d), &root, &child, &fromX, &fromY, &wx, &wy, &mask);
    constexpr int kSteps = 25;
    for (int i = 1; i <= kSteps; ++i) {
        XTestFakeMotionEvent(d, -1, fromX + (tx - fromX) * i / kSteps, fromY + (ty - fromY) * i / kSteps, CurrentTime);
        XFlush(d);
        std::this_thread::sleep_for(30ms);
    }
}

// A disk dragged from another program's window and dropped on the directory, through the X
// server's drag and drop protocol: the drop is taken and the disk listed, so its folder is
// the one the program keeps.
TEST(RealProgram, ADiskDroppedFromAnotherProgramIsListed) {
    Display* display = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no X display";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QDir().mkpath(home.filePath("dropped"));
    const QString disk = home.filePath("dropped/sample.d64");
    quillmar::ui::testing::writeSampleDisk(disk.toStdString());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.remove("QT_QPA_PLATFORM");
    QProcess program, source;
    for (QProcess* p : {&program, &source}) {
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(home.path());
    }
    program.start(QString(QUILLMAR_BUILD_BIN_DIR) + "/quillmar", {});
    ASSERT_TRUE(program.waitForStarted(5000));
    const std::optional<Window> window = waitForWindow(display, kTitle);
    ASSERT_TRUE(window && *window) << "no window titled " << kTitle;
    source.start(QString(QUILLMAR_BUILD_BIN_DIR) + "/drag_source", {disk});
    ASSERT_TRUE(source.waitForStarted(5000));
    const std::optional<Window> from = waitForWindow(display, "Quillmar drag source");
    ASSERT_TRUE(from && *from) << "no drag source window";
    std::this_thread::sleep_for(1s);

    glideTo(display, *from, 60, 60);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XFlush(display);
    std::this_thread::sleep_for(200ms);
    glideTo(display, *window, 520, 300);  // the directory's listing
    std::this_thread::sleep_for(300ms);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    const bool dropped = source.waitForFinished(10000);
    EXPECT_TRUE(dropped) << "the drag did not end";
    if (!dropped) source.kill();
    EXPECT_EQ(source.exitCode(), 0) << "the drop was not taken";

    std::this_thread::sleep_for(500ms);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(5000));
    std::ifstream prefs(home.filePath("config/quillmar/quillmar.conf").toStdString());
    const std::string stored{std::istreambuf_iterator<char>(prefs), std::istreambuf_iterator<char>()};
    EXPECT_NE(stored.find("RecentFolders=" + home.filePath("dropped").toStdString()), std::string::npos) << stored;
    XCloseDisplay(display);
}

TEST(RealProgram, OpensItsShapedWindowAndListsADisk) {
    Display* display = qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : XOpenDisplay(nullptr);
    if (!display) GTEST_SKIP() << "no X display";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The folder of sample disks: the bundled one when the build has it.
    QString disks = QString(QUILLMAR_BUILD_DATA_DIR) + "/Demos";
    if (QDir(disks).entryList({"*.d64"}, QDir::Files).isEmpty()) {
        disks = home.filePath("Demos");
        QDir().mkpath(disks);
        quillmar::ui::testing::writeSampleDisk((disks + "/sample.d64").toStdString());
    }
    // The disk to list: the sampler of programs when it is there. The tree sorts disks by name.
    const QStringList images = QDir(disks).entryList({"*.d64"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    const qsizetype pick = std::max<qsizetype>(0, images.indexOf("sampler.d64"));
    const QString disk = disks + "/" + images[pick];
    {
        // Where earlier versions kept the folder: the program carries it over.
        QDir().mkpath(home.filePath("config"));
        std::ofstream prefs(home.filePath("config/Quillmar.conf").toStdString());
        prefs << "[Prefs]\nDirLabel_Caption=" << disks.toStdString() << "\n";
    }
    const QString playlist = home.filePath("evening.ply");
    ASSERT_TRUE(quillmar::playlist::savePlaylistFile(
        playlist.toStdString(), {{disk.toStdString(), "HELLO", "1", "Escape", "60", "300"},
                                 {disk.toStdString(), "RASTER BARS", "2", "NO", "60", "240"},
                                 {disk.toStdString(), "SCROLLER", "3", "Return", "30", "120"}}));

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.remove("QT_QPA_PLATFORM");
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(QString(QUILLMAR_BUILD_BIN_DIR) + "/quillmar", {playlist});
    ASSERT_TRUE(program.waitForStarted(5000));

    std::optional<Window> window;
    for (int i = 0; i < 100 && !window; ++i) {
        std::this_thread::sleep_for(100ms);
        window = findWindow(display, DefaultRootWindow(display), kTitle);
    }
    ASSERT_TRUE(window) << "no window titled " << kTitle;
    std::this_thread::sleep_for(1s);  // mapped, painted and placed

    XWindowAttributes attributes;
    ASSERT_TRUE(XGetWindowAttributes(display, *window, &attributes));
    EXPECT_EQ(attributes.width, 924);
    EXPECT_EQ(attributes.height, 768);
    EXPECT_EQ(attributes.map_state, IsViewable);

    // The skin's outline: a region of many rectangles that leaves some of the square out.
    int eventBase = 0, errorBase = 0;
    ASSERT_TRUE(XShapeQueryExtension(display, &eventBase, &errorBase));
    int count = 0, ordering = 0;
    XRectangle* rects = XShapeGetRectangles(display, *window, ShapeBounding, &count, &ordering);
    long area = 0;
    int right = 0, bottom = 0;
    for (int i = 0; i < count; ++i) {
        area += static_cast<long>(rects[i].width) * rects[i].height;
        right = std::max(right, rects[i].x + rects[i].width);
        bottom = std::max(bottom, rects[i].y + rects[i].height);
    }
    if (rects) XFree(rects);
    EXPECT_GT(count, 1);
    EXPECT_LT(area, 924L * 768L);
    EXPECT_LE(right, 924);
    EXPECT_EQ(bottom, 768);

    // The tree opens at the disk folder with the folder selected: open it, go down to the
    // disk (folders come first, then the disks) and pick it.
    XRaiseWindow(display, *window);
    XSetInputFocus(display, *window, RevertToParent, CurrentTime);
    XSync(display, False);
    std::this_thread::sleep_for(300ms);
    pressKey(display, XK_Right);
    for (qsizetype i = 0; i <= pick; ++i) pressKey(display, XK_Down);
    pressKey(display, XK_Return);
    std::this_thread::sleep_for(700ms);

    const fs::path shots = fs::path(QUILLMAR_BUILD_BIN_DIR).parent_path() / "screenshots";
    fs::create_directories(shots);
    const fs::path shot = shots / "main-window.png";
    fs::remove(shot);
    const int grabbed = QProcess::execute("import", {"-window", QString::number(*window), QString::fromStdString(shot.string())});
    EXPECT_EQ(grabbed, 0);
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 0);

    // A click on the exit area ends the program, which keeps its settings.
    ASSERT_EQ(program.state(), QProcess::Running);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, *window, DefaultRootWindow(display), 800, 668, &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, CurrentTime);
    XFlush(display);
    const bool ended = program.waitForFinished(5000);
    EXPECT_TRUE(ended) << "the exit area did not end the program";
    if (!ended) program.kill();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    std::ifstream prefs(home.filePath("config/quillmar/quillmar.conf").toStdString());
    const std::string stored{std::istreambuf_iterator<char>(prefs), std::istreambuf_iterator<char>()};
    EXPECT_NE(stored.find("DirLabel_Caption=" + disks.toStdString() + "/"), std::string::npos) << stored;
    EXPECT_NE(stored.find("Left="), std::string::npos) << stored;
    XCloseDisplay(display);
}

}  // namespace
