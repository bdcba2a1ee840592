#include "ui/main/main_window.h"

#include <filesystem>
#include <functional>
#include <future>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QShortcut>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>

#include "core/archive/archive_path.h"
#include "core/cbm/disk_image.h"
#include "core/common/data_folder.h"
#include "core/library/library.h"
#include "core/playlist/entry_picture.h"
#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_file.h"
#include "core/sources/open_source.h"
#include "ui/library/library_search.h"
#include "ui/main/entry_editor.h"
#include "ui/main/error_box.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/filename_edit.h"
#include "settings/settings.h"
#include "ui/main/messages.h"
#include "ui/main/name_icon_provider.h"
#include "ui/main/path_bar.h"
#include "platform/emulator/emulator_session.h"
#include "ui/main/playlist_view.h"
#include "ui/main/runner_host.h"
#include "ui/skin/image_button.h"
#include "ui/skin/skinned_window.h"
#include "ui/skin/directory_font.h"
#include "ui/view/charset_chord.h"
#include "ui/view/directory_view.h"

namespace quillmar::ui {
using namespace quillmar::settings;

namespace {

namespace pl = quillmar::playlist;

constexpr QPoint kFirstPosition{142, 26};
constexpr QPoint kGrabMargin{40, 40};  // enough of the window to take hold of
constexpr int kBannerTrackWidth = 682;  // up to the POWER label before the exit key
constexpr int kStyleCount = static_cast<int>(ViewStyle::C64Screen) + 1;
constexpr int kBannerStartLeft = 7;  // the banner's left edge when an entry starts
constexpr int kThumbnailWidth = 88;
constexpr int kThumbnailHeight = 55;
// An entry picture is a screen of some ten kilobytes; the cache holds ours only, but a file
// put there by anyone is read no further than this.
constexpr std::uintmax_t kMaxPictureBytes = 4u << 20;
constexpr std::size_t kMaxPicturesLookedUp = 4096;
constexpr int kReindexDelayMs = 1000;

// The view styles in the order of the right-click menu, with the C64 key that picks each one
// (the painted F1 and F3 keys too) where it has one.
struct StyleChoice {
    ViewStyle style;
    const char* name;  // translated in the main window's context
    int key;           // 0: no key
};
constexpr StyleChoice kStyleChoices[] = {
    {ViewStyle::Report, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "Report"), Qt::Key_F1},
    {ViewStyle::C64Screen, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "C64 screen"), Qt::Key_F2},
    {ViewStyle::Thumbnails, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "Thumbnails"), Qt::Key_F3},
    {ViewStyle::BlockMap, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "Block map"), Qt::Key_F5},
    {ViewStyle::Icons, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "Icons"), Qt::Key_F7},
    {ViewStyle::SmallIcons, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "Small icons"), 0},
    {ViewStyle::List, QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "List"), 0},
};
constexpr const char* kPlaylistFilter = QT_TRANSLATE_NOOP("quillmar::ui::MainWindow", "Playlist Files (*.ply)");

std::string bytesOf(const QString& text) { return text.toLocal8Bit().toStdString(); }
// File names go through encodeName and decodeName rather than UTF-8 conversions, so that Qt and
// std::filesystem mean the same bytes on disk.
std::filesystem::path pathOf(const QString& file) { return std::filesystem::path(QFile::encodeName(file).toStdString()); }
QString qstringOf(const std::filesystem::path& path) { return QFile::decodeName(QByteArray::fromStdString(path.string())); }

// A frame drawn with a white pen inside its rectangle, no fill.
class Frame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        constexpr int kPen = 3;
        QPainter p(this);
        p.setPen(QPen(Qt::white, kPen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        // A pen is centred on the line it draws, so the outline is moved in by half its width. In
        // a frame 145 wide it runs from x = 1.5 to 143.5, and the 3-pixel stroke fills 0 to 3 and
        // 142 to 145 without being clipped.
        p.drawRect(QRectF(rect()).adjusted(kPen / 2.0, kPen / 2.0, -kPen / 2.0, -kPen / 2.0));
    }
};

// A transparent area with a hand cursor and a hint; `pressed`, if any, runs on any mouse button.
class HotArea : public QWidget {
public:
    HotArea(const QString& hint, std::function<void()> pressed, QWidget* parent)
        : QWidget(parent), pressed_(std::move(pressed)) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(hint);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (pressed_) pressed_();
        else QWidget::mousePressEvent(event);
    }

private:
    std::function<void()> pressed_;
};

// A control of the window at its place, under its object name.
template <class Control, class... Args>
Control* placed(QWidget* parent, const char* name, QRect place, Args&&... args) {
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

QLabel* whiteLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    // White through the palette, not a style sheet: each style-sheet widget is styled by
    // rule matching, which the first paint pays for.
    QPalette white = label->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(white);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// The buttons' picture strips, each button named after its strip ("add" -> "addButton").
constexpr const char* kButtonStrips[] = {"add",      "remove", "edit", "load",    "run",   "save",
                                         "previous", "next",   "stop", "shuffle", "repeat"};

QString buttonName(const char* strip) { return QString::fromLatin1(strip) + QStringLiteral("Button"); }

// The skin's pictures, decoded together on a worker while the controls are built.
struct SkinArt {
    QImage picture;
    QImage icon;
    std::vector<QImage> strips;  // in the order of kButtonStrips
};

SkinArt decodeSkinArt() {
    SkinArt art{QImage(QString::fromLatin1(skin::kSkinPicturePath)), QImage(QString::fromLatin1(skin::kWindowIconPath)), {}};
    for (const char* strip : kButtonStrips)
        art.strips.emplace_back(QStringLiteral(":/quillmar/buttons/%1.png").arg(QString::fromLatin1(strip)));
    return art;
}

// A button without its strip yet: it takes it when the skin's pictures are in.
skin::ImageButton* imageButton(QWidget* parent, const char* strip, const QString& hint, QRect place) {
    auto* button = new skin::ImageButton(parent);
    button->setObjectName(buttonName(strip));
    button->setToolTip(hint);
    button->setGeometry(place);
    button->setFocusPolicy(Qt::TabFocus);  // Tab reaches it; a click leaves the focus where it was
    return button;
}

QFileDialog* playlistDialog(QWidget* parent, const char* name, const QString& title, QFileDialog::AcceptMode mode) {
    // In the working folder, as when both were made at start-up: the folder another dialog
    // visited since does not count.
    auto* dialog = new QFileDialog(parent, title, QDir::currentPath(), MainWindow::tr(kPlaylistFilter));
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);  // the open dialog does not insist that the file exists
    dialog->setDefaultSuffix("ply");
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    useNameOnlyIcons(dialog);
    return dialog;
}

}  // namespace

MainWindow::MainWindow(const QStringList& arguments, QWidget* parent) : QWidget(parent) {
    setObjectName("mainWindow");
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // The skin's own size is the smallest; a larger one stretches it.
    setMinimumSize(kWidth, kHeight);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    setFont(font);
    buildControls();
    readStartupState(arguments);
    // The stored placement is restored before the window is shown; a place that no screen
    // shows any more (a monitor unplugged since) gives the first place again.
    QPoint place = readWindowPosition().value_or(kFirstPosition);
    if (!QGuiApplication::screenAt(place + kGrabMargin) && QGuiApplication::screenAt(kFirstPosition)) {
        place = kFirstPosition;
    }
    move(place);
    resize(readWindowSize().value_or(QSize(kWidth, kHeight)).expandedTo(minimumSize()));
    if (readWindowMaximized()) setWindowState(windowState() | Qt::WindowMaximized);
    currentFolder_ = readLastFolder();
    viewStyle_ = static_cast<ViewStyle>(readViewStyle(kStyleCount).value_or(static_cast<int>(ViewStyle::Report)));
    if (const std::optional<Failure> problem = settingsProblem())
        statusLine_->showReason(StatusReason::SettingsIgnored, settingsIgnoredMessage(*problem));
}

MainWindow::~MainWindow() { storeWindowPlace(); }

int MainWindow::currentEntry() const { return runner_->currentEntry(); }

// A reference to the view's own list, not a copy: it shows later edits.
const pl::Playlist& MainWindow::playlist() const { return playlist_->playlist()->entries(); }

QString MainWindow::emulatorPath() const { return emulatorPath_->text(); }

QString MainWindow::statusText() const { return statusLine_->text(); }

// The style is stored on every change, unlike the folder and position, which wait until the window
// closes.
void MainWindow::setViewStyle(ViewStyle style) {
    viewStyle_ = style;
    writeViewStyle(static_cast<int>(style));
    listDisk();
}

void MainWindow::listDisk() {
    directory_->setViewStyle(viewStyle_);
    if (viewStyle_ != ViewStyle::BlockMap && !directory_->imagePath().empty()) directory_->listDirectory();
    // A disk listed puts an old complaint away; what the running list reports stays.
    if (directory_->sourceKind() != sources::SourceKind::none) {
        statusLine_->clearReason(runner_->running());
    }
}

void MainWindow::showViewStyleMenu(QPoint at) {
    QMenu menu(this);
    for (const StyleChoice& choice : kStyleChoices) {
        QAction* action = menu.addAction(tr(choice.name));
        if (choice.key != 0) action->setShortcut(QKeySequence(choice.key));
        action->setCheckable(true);
        action->setChecked(choice.style == viewStyle_);
        connect(action, &QAction::triggered, this, [this, style = choice.style] { setViewStyle(style); });
    }
    // The files themselves: the one under the cursor in the viewer, the selected ones saved.
    menu.addSeparator();
    const bool files = sources::yieldsDiskImage(directory_->sourceKind()) && directory_->selectedCount() > 0;
    QAction* view = menu.addAction(tr("View"), this, [this] { viewDirectoryRow(directory_->selectedRow()); });
    view->setObjectName("viewAction");
    view->setEnabled(files);
    QAction* extract = menu.addAction(tr("Extract Selected Files..."), this, &MainWindow::chooseExtractFolder);
    extract->setObjectName("extractAction");
    extract->setEnabled(files);
    menu.exec(directory_->mapToGlobal(at));
}

void MainWindow::showRunner() {
    RunnerHost* host = runner_.get();
    connect(host, &RunnerHost::runningChanged, this, [this](bool running) {
        for (QWidget* button : {previousButton_, nextButton_, stopButton_}) button->setEnabled(running);
    });
    connect(host, &RunnerHost::playingChanged, this, [this](bool playing) {
        for (QWidget* button : {addButton_, removeButton_, editButton_, loadButton_, runButton_, saveButton_}) {
            button->setEnabled(!playing);
        }
        if (!playing) playlist_->playlist()->setPlayingRow(-1);
    });
    connect(host, &RunnerHost::pauseOver, this, [this] { runButton_->setEnabled(true); });
    connect(host, &RunnerHost::bannerChanged, this, [this](bool visible, int step, const QByteArray& caption) {
        banner_->move(kBannerStartLeft + step, banner_->y());
        banner_->setText(skin::c64NameToQString(caption));
        banner_->setVisible(visible);
    });
    connect(host, &RunnerHost::entryStarted, this,
            [this](int number, int count, const QByteArray& name, int seconds, bool inList) {
                statusLine_->showPlaying(number, count, name, seconds);
                playlist_->playlist()->setPlayingRow(inList ? number - 1 : -1);
            });
    connect(host, &RunnerHost::entryEnded, statusLine_, [this](int, int pause) { statusLine_->showPause(pause); });
    connect(host, &RunnerHost::listEnded, statusLine_, &StatusLine::showReady);
    connect(host, &RunnerHost::repeatStopped, this, [this] { statusLine_->showReason(StatusReason::RepeatStopped); });
    // The list goes on while the box is open: it waits for nobody.
    connect(host, &RunnerHost::badNumber, this, [this](int number, const QString& message) {
        statusLine_->showReason(StatusReason::BadNumber, message, number);
        openErrorBox(this, message);
    });
    connect(host, &RunnerHost::imageSkipped, this, [this](int number, const QString& why) {
        statusLine_->showReason(StatusReason::ImageSkipped, why, number);
    });
    connect(host, &RunnerHost::emulatorNotStarted, this,
            [this](int, const QString& why) { statusLine_->showReason(StatusReason::EmulatorNotStarted, why); });
    connect(host, &RunnerHost::keyPressSkipped, this,
            [this](int, const QString& why) { statusLine_->showReason(StatusReason::KeyPressSkipped, why); });
    connect(host, &RunnerHost::keyFed, this,
            [this](int, const QString& why) { statusLine_->showReason(StatusReason::KeyFed, why); });
    connect(host, &RunnerHost::fellBack, this,
            [this](const QString& why) { statusLine_->showReason(StatusReason::FellBack, why); });
    connect(host, &RunnerHost::entryEndedEarly, this, [this](int number, const QString& why, int) {
        statusLine_->showReason(StatusReason::EndedEarly, why, number);
        playlist_->playlist()->setPlayingRow(-1);
    });
    connect(host, &RunnerHost::diskChanged, this, [this](int, int, int, bool inserted, const QString& detail) {
        statusLine_->showReason(inserted ? StatusReason::DiskInserted : StatusReason::DiskNotInserted, detail);
    });
    connect(host, &RunnerHost::entryPicture, this,
            [this](int, const QString& file, const QByteArray& d64, const QByteArray& programName) {
                // Read on a worker: the GUI thread opens no file it was not asked to.
                QThreadPool::globalInstance()->start([post = mailbox_->poster(), file, d64, programName, this] {
                    std::error_code ec;
                    if (std::filesystem::file_size(QFile::encodeName(file).toStdString(), ec) > kMaxPictureBytes || ec)
                        return;
                    QImage picture(file);
                    if (picture.isNull()) return;
                    post([this, picture, d64, programName] {
                        playlist_->playlist()->setPicture(d64.toStdString(), programName.toStdString(), picture);
                        statusLine_->showPicture(picture);
                    });
                });
            });
}

void MainWindow::buildControls() {
    // Two things only the first paint needs are made on workers while the controls are
    // built: the skin's pictures (the skin, the window icon, the buttons' strips) are decoded,
    // and the font database is filled (the first text measured waits for it, as it would have
    // filled it itself).
    std::future<SkinArt> art = std::async(std::launch::async, decodeSkinArt);
    const std::jthread fonts([] { QFontDatabase::families(); });
    // The skin first, so every other control is drawn on top of it; placed before its picture
    // and region, so the window takes the region at once.
    skin_ = new skin::SkinnedWindow(this);
    skin_->setObjectName("skin");
    skin_->setAutoSize(true);
    skin_->setCenter(true);
    skin_->setResizable(true);

    // The places take the top row of the tree's panel.
    explorer_ = new ExplorerTree(this);
    explorer_->setGeometry(74, 193, 289, 230);
    explorer_->setDiskImagesOnly(readDiskImagesOnly());
    connect(explorer_, &ExplorerTree::diskImagesOnlyChanged, this, [](bool on) { writeDiskImagesOnly(on); });

    directory_ = placed<DirectoryView>(this, "directory", {370, 174, 313, 249});
    // Tiles large enough to tell the pictures apart, in the C64 screen's 8:5.
    directory_->setThumbnailSize(kThumbnailWidth, kThumbnailHeight);
    directory_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(directory_, &QWidget::customContextMenuRequested, this, &MainWindow::showViewStyleMenu);
    connect(directory_, &DirectoryView::rowActivated, this, &MainWindow::activateDirectoryRow);
    hookUpCharacterSet();
    emulatorPath_ = placed<FilenameEdit>(this, "emulatorPath", {692, 171, 145, 18});
    // VICE's programs carry no extension on this system.
    emulatorPath_->setDialog(tr("Select path to VICE"), tr("Executable files (*)"));
    emulatorPath_->setToolTip(tr("Path to VICE"));
    emulatorOptions_ = placed<QLineEdit>(this, "emulatorOptions", {692, 190, 145, 16});
    emulatorOptions_->setPlaceholderText(tr("VICE options"));
    emulatorOptions_->setToolTip(tr("VICE options, before the program (e.g. -sounddev dummy)"));

    // One emulator for the whole list unless asked otherwise; read when a list starts.
    perEntryBox_ = placed<QCheckBox>(this, "perEntryBox", {770, 157, 70, 14}, tr("per entry"));
    perEntryBox_->setToolTip(tr("A new emulator per entry (else one VICE plays the whole list through its monitor)"));
    // Drawn in the caption's colours, its box outlined so it reads as a switch on the strip.
    perEntryBox_->setStyleSheet(
        "QCheckBox { color: white; background: transparent; font-size: 10px; spacing: 3px; }"
        " QCheckBox::indicator { width: 8px; height: 8px; border: 1px solid white; background: #3a2e8c; }"
        " QCheckBox::indicator:checked { background: white; }");
    perEntryBox_->setChecked(readEmulatorPerEntry());
    connect(perEntryBox_, &QCheckBox::toggled, this, [this](bool on) {
        writeEmulatorPerEntry(on);
        if (runner_) runner_->setPerEntry(on);
    });

    placed<Frame>(this, "keyFrame", {692, 207, 145, 49});
    placed<Frame>(this, "playTimeFrame", {692, 258, 145, 44});

    // The key box stands where "Send" leaves room for it; a longer translation ("Taste") would
    // run under it, so it and "-Key" move right by what the translation needs more.
    const QLabel* send = whiteLabel(this, tr("Send"), 697, 213);
    const int longer = std::max(0, send->fontMetrics().horizontalAdvance(send->text()) -
                                       send->fontMetrics().horizontalAdvance(QStringLiteral("Send")));
    keyBox_ = placed<QComboBox>(this, "keyBox", {726 + longer, 209, 74, 21});
    addKeyNames(keyBox_);
    whiteLabel(this, tr("-Key"), 803 + longer, 213);
    whiteLabel(this, tr("every"), 701, 235);
    keyInterval_ = placed<QLineEdit>(this, "keyInterval", {738, 231, 36, 21}, "60");
    whiteLabel(this, tr("seconds", "every so many"), 778, 235);
    whiteLabel(this, tr("Insert next disk after"), 698, 263);
    playTime_ = placed<QLineEdit>(this, "playTime", {710, 278, 36, 21}, "300");
    whiteLabel(this, tr("seconds"), 751, 282);
    checkSettingsFieldsAsTyped(keyBox_, keyInterval_, playTime_);

    addButton_ = imageButton(this, "add", tr("Add Item to Playlist (Insert)"), {689, 304, 70, 28});
    removeButton_ = imageButton(this, "remove", tr("Remove Item from Playlist (Delete)"), {769, 304, 70, 28});
    editButton_ = imageButton(this, "edit", tr("Edit Item in Playlist"), {689, 334, 70, 28});
    loadButton_ = imageButton(this, "load", tr("Load Playlist (Ctrl+O)"), {769, 334, 70, 28});
    runButton_ = imageButton(this, "run", tr("Run Demos in Playlist (F9, Ctrl+R)"), {689, 364, 70, 28});
    saveButton_ = imageButton(this, "save", tr("Save Playlist (Ctrl+S)"), {769, 364, 70, 28});
    buildPlayerControls();
    addButton_->setEnabled(false);
    removeButton_->setEnabled(false);
    editButton_->setEnabled(false);

    playlist_ = new PlaylistView(this);
    playlist_->setGeometry(74, 429, 772, 141);
    statusLine_ = new StatusLine(this);
    statusLine_->setGeometry(170, 573, 676, 14);
    hookUpLibrarySearch();

    // The C64's function keys pick the styles, on the keyboard and on the painted keys.
    for (const StyleChoice& choice : kStyleChoices) {
        if (choice.key == 0) continue;
        auto* key = new QShortcut(QKeySequence(choice.key), this);
        connect(key, &QShortcut::activated, this, [this, style = choice.style] { setViewStyle(style); });
    }
    placed<HotArea>(this, "reportKey", {494, 614, 50, 40}, tr("Report (F1)"), [this] { setViewStyle(ViewStyle::Report); });
    placed<HotArea>(this, "thumbnailKey", {552, 614, 50, 40}, tr("Thumbnails (F3)"), [this] { setViewStyle(ViewStyle::Thumbnails); });

    // The banner slides along a track that ends before the POWER label and the exit key, so
    // it never covers them.
    bannerTrack_ = placed<QWidget>(this, "bannerTrack", {0, 648, kBannerTrackWidth, 41});
    bannerTrack_->setAttribute(Qt::WA_TransparentForMouseEvents);
    banner_ = placed<QPushButton>(bannerTrack_, "banner", {667, 0, 249, 41}, "PLAYING:");
    banner_->setFont(skin::directoryFont(11));
    banner_->setIconSize({32, 32});
    banner_->setFocusPolicy(Qt::NoFocus);
    // Drawn like the name plate at the top of the skin, so the banner reads as part of it.
    banner_->setStyleSheet(
        "QPushButton#banner { background: #3a2e24; color: #8c80dc; border: 2px solid #1f1812;"
        " border-radius: 5px; padding: 0 8px; text-align: left; }");
    banner_->hide();

    placed<HotArea>(this, "exitArea", {760, 632, 81, 73}, tr("Terminate Program"), [this] { exitProgram(); });
    placed<HotArea>(this, "titleArea", {248, 96, 414, 41}, tr("C64 Demo Viewer by JX"), std::function<void()>{});


    for (QObject* watched : {static_cast<QObject*>(explorer_), static_cast<QObject*>(playlist_)}) {
        watched->installEventFilter(this);
    }
    connect(explorer_, &ExplorerTree::viewClicked, this, &MainWindow::openExplorerSelection);
    connect(directory_, &DirectoryView::focusEntered, this, &MainWindow::directoryFocused);
    connect(directory_, &DirectoryView::clicked, this, &MainWindow::directoryClicked);
    connect(directory_, &DirectoryView::rowSelectionChanged, this, &MainWindow::directorySelectionChanged);
    connect(directory_, &DirectoryView::thumbnailsStopped, this, [this](int row, const Failure& why) {
        statusLine_->showReason(StatusReason::ThumbnailsStopped, failureMessage(why), row + 1);
    });
    connect(playlist_, &PlaylistView::viewClicked, this, &MainWindow::playlistClicked);
    connect(playlist_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::playlistSelectionChanged);
    connect(playlist_, &PlaylistView::rowDropped, this, &MainWindow::moveDroppedEntry);
    connect(playlist_, &PlaylistView::programsDropped, this, &MainWindow::dropPrograms);
    connect(playlist_, &PlaylistView::filesDropped, this, [this](const QStringList& files, QPoint point) {
        const QModelIndex target = playlist_->indexAt(point);
        takeDroppedFiles(files, true, target.isValid() ? target.row() : -1);
    });
    connect(directory_, &DirectoryView::filesDropped, this,
            [this](const QStringList& files) { takeDroppedFiles(files, false, -1); });
    connect(addButton_, &skin::ImageButton::clicked, this, &MainWindow::addSelectedProgram);
    connect(removeButton_, &skin::ImageButton::clicked, this, &MainWindow::removeSelectedEntry);
    connect(editButton_, &skin::ImageButton::clicked, this, &MainWindow::editSelectedEntry);
    connect(loadButton_, &skin::ImageButton::clicked, this, &MainWindow::loadPlaylistFromFile);
    connect(runButton_, &skin::ImageButton::clicked, this, &MainWindow::run);
    // A double-click or Enter on an entry; not QAbstractItemView::activated, which the
    // style may emit on a single click.
    connect(playlist_, &QAbstractItemView::doubleClicked, this, &MainWindow::playFrom);
    connect(saveButton_, &skin::ImageButton::clicked, this, &MainWindow::savePlaylistAs);
    SkinArt pictures = art.get();
    skin_->setPicture(pictures.picture);
    setWindowIcon(QIcon(QPixmap::fromImage(pictures.icon)));
    banner_->setIcon(windowIcon());
    for (std::size_t i = 0; i < std::size(kButtonStrips); ++i) {
        auto* button = findChild<skin::ImageButton*>(buttonName(kButtonStrips[i]), Qt::FindDirectChildrenOnly);
        button->setStrip(pictures.strips[i]);
        button->setFrameCount(4);  // a 280 x 28 strip alone would count as one frame
    }
    skin_->readMask2File(skin::kSkinMask2Path);
    skin_->setStretchPlan(&skin::mainSkinPlan());

    runner_ = std::make_unique<RunnerHost>(playlist_->playlist()->entries(), RunnerHost::systemEmulator());
    runner_->setPerEntry(perEntryBox_->isChecked());
    mailbox_ = std::make_unique<GuiMailbox>(this);
    showRunner();
    connect(previousButton_, &skin::ImageButton::clicked, runner_.get(), &RunnerHost::previous);
    connect(nextButton_, &skin::ImageButton::clicked, runner_.get(), &RunnerHost::next);
    connect(stopButton_, &skin::ImageButton::clicked, runner_.get(), &RunnerHost::stop);
    buildBrowseControls();
}

void MainWindow::buildPlayerControls() {
    // The player's keys under the playlist's; previous, next and stop only while an entry plays.
    previousButton_ = imageButton(this, "previous", tr("Previous Entry (P)"), {689, 394, 28, 28});
    nextButton_ = imageButton(this, "next", tr("Next Entry (N)"), {719, 394, 28, 28});
    stopButton_ = imageButton(this, "stop", tr("Stop Playing (S, Esc)"), {749, 394, 28, 28});
    shuffleButton_ = imageButton(this, "shuffle", tr("Shuffle"), {779, 394, 28, 28});
    repeatButton_ = imageButton(this, "repeat", tr("Repeat"), {809, 394, 28, 28});
    previousButton_->setEnabled(false);
    nextButton_->setEnabled(false);
    stopButton_->setEnabled(false);
    // Each switch is a group of its own that may be all up: a click turns it on or off.
    int group = 1;
    for (const auto& [button, stored, store] : {std::tuple{shuffleButton_, readShuffle(), &writeShuffle},
                                                std::tuple{repeatButton_, readRepeat(), &writeRepeat}}) {
        button->setToggleGroup(group++);
        button->setAllowNoneChecked(true);
        button->setChecked(stored);
        connect(button, &skin::ImageButton::clicked, this, [button, store] { store(button->isChecked()); });
    }
    // Line edits take letters for themselves, so the keys act only outside them.
    const std::pair<Qt::Key, skin::ImageButton*> keys[] = {
        {Qt::Key_P, previousButton_}, {Qt::Key_N, nextButton_}, {Qt::Key_S, stopButton_}};
    for (const auto& [key, button] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(key), this);
        connect(shortcut, &QShortcut::activated, button, [button] {
            if (button->isEnabled()) button->click();
        });
    }
    // D: the playing entry's next disk into drive 8.
    auto* nextDisk = new QShortcut(QKeySequence(Qt::Key_D), this);
    connect(nextDisk, &QShortcut::activated, this, [this] {
        if (runner_->running()) runner_->nextDisk();
    });
}

void MainWindow::takePlayOrder() { runner_->setPlayOrder(shuffleButton_->isChecked(), repeatButton_->isChecked()); }

void MainWindow::hookUpLibrarySearch() {
    // The field on the directory's caption strip, the found rows over the directory; a
    // chosen row lists its image as a click in the tree does, with the file selected.
    auto* search = new LibrarySearch(library::defaultLibraryPath(), this);
    search->field()->setGeometry(452, 157, 231, 15);
    search->results()->setGeometry(directory_->geometry());
    search->setCurrentFolder([this] { return currentFolder_; });
    connect(search, &LibrarySearch::statusText, statusLine_, &StatusLine::showMessage);
    // Said when nothing matched, until the next search.
    connect(search, &LibrarySearch::searchFinished, this, [this] {
        if (statusLine_->shows(StatusReason::NoMatch)) statusLine_->showReady();
    });
    connect(search, &LibrarySearch::noMatch, this, [this] { statusLine_->showReason(StatusReason::NoMatch); });
    connect(search, &LibrarySearch::fileChosen, this, [this](const QString& image, int slot) {
        directory_->setImagePath(QFile::encodeName(image).toStdString());
        listDisk();
        for (int row = 0; row < directory_->rowCount(); ++row) {
            const cbm::DirectoryEntry* entry = directory_->entryAt(row);
            if (entry && entry->slot == slot) directory_->selectRow(row);
        }
    });
    // The known folders are brought up to date once the window is up, not while it is made.
    QTimer::singleShot(kReindexDelayMs, search, &LibrarySearch::reindexKnownFolders);
}

void MainWindow::hookUpCharacterSet() {
    // Kept per user; Shift+Ctrl anywhere in the window switches, as Shift+C= on a C64.
    directory_->setCharacterSet(readLowerCase() ? charset::CharacterSet::lowerUpper
                                                : charset::CharacterSet::upperGraphics);
    connect(directory_, &DirectoryView::characterSetChanged, this,
            [](charset::CharacterSet set) { writeLowerCase(set == charset::CharacterSet::lowerUpper); });
    connect(new CharsetChord(this), &CharsetChord::pressed, directory_, &DirectoryView::switchCharacterSet);
}

void MainWindow::readStartupState(const QStringList& arguments) {
    keyBox_->setCurrentIndex(0);
    // On a first start the emulator on PATH, which the user may change.
    const QString vice = readVicePath();
    emulatorPath_->setText(vice.isEmpty() ? QFile::decodeName(QByteArray::fromStdString(emulator::findEmulatorOnPath())) : vice);
    emulatorOptions_->setText(readViceOptions());
    startupPlaylist_.clear();
    if (arguments.size() > 1 && pl::playlistFileExists(pathOf(arguments[1]))) startupPlaylist_ = arguments[1];
    const skin::FontInstallResult font = skin::installDirectoryFont();
    if (font.failure)
        showErrorBox(this, withReason(cannotCreateFileMessage(QString::fromStdString(font.failure->path)), *font.failure));
}

// A playlist named on the command line wins over auto.ply. Without a stored folder the tree opens
// at the program's own folder.
void MainWindow::restoreOnFirstShow() {
    if (currentFolder_.isEmpty()) currentFolder_ = qstringOf(pl::withTrailingSeparator(executableFolder().string()));
    explorer_->browseTo(currentFolder_);
    if (startupPlaylist_.isEmpty() && pl::playlistFileExists("auto.ply")) startupPlaylist_ = "auto.ply";
    // Set only once its file was found.
    if (!startupPlaylist_.isEmpty()) loadPlaylist(startupPlaylist_);
}

void MainWindow::storeOnClose() {
    writeVicePath(emulatorPath_->text());
    writeViceOptions(emulatorOptions_->text());
    storeWindowPlace();
}

void MainWindow::storeWindowPlace() {
    if (stored_) return;
    stored_ = true;
    writeLastFolder(currentFolder_);
    writeWindowPosition(isMaximized() ? normalGeometry().topLeft() : pos());
    writeWindowSize(isMaximized() ? normalGeometry().size() : size(), isMaximized());
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again whenever a hidden window is shown; without the flag each would reload
    // the startup playlist over the user's changes. It is set before the restore, so a show event
    // arriving meanwhile does not start a second one.
    if (shown_) return;
    shown_ = true;
    restoreOnFirstShow();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (!leaving_ && playlistChanged()) {
        event->ignore();
        askToSaveBeforeLeaving();
        return;
    }
    storeOnClose();
    event->accept();
}

bool MainWindow::playlistChanged() const { return playlist() != savedEntries_; }

void MainWindow::askToSaveBeforeLeaving() {
    askToSave("leaveQuestion", tr("Save the changed playlist before leaving?"), [this] {
        leaving_ = true;
        exitProgram();
    });
}

void MainWindow::askToSave(const char* name, const QString& text, std::function<void()> then) {
    if (leaveQuestion_) return;
    auto* question = new QMessageBox(QMessageBox::Question, windowTitle(), text,
                                     QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setObjectName(name);
    question->setDefaultButton(QMessageBox::Save);
    question->setAttribute(Qt::WA_DeleteOnClose);
    leaveQuestion_ = question;
    connect(question, &QMessageBox::finished, this, [this, question, then = std::move(then)] {
        leaveQuestion_ = nullptr;
        const QMessageBox::StandardButton answer = question->standardButton(question->clickedButton());
        if (answer != QMessageBox::Save && answer != QMessageBox::Discard) return;
        if (answer == QMessageBox::Save && !savePlaylistAs()) return;
        then();
    });
    question->open();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Entering a control means focus moving to it inside the window; the window getting
    // the focus back (say, when the emulator ends) is no Enter and must not switch buttons.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == explorer_) explorerFocused();
        else if (watched == playlist_) playlistFocused();
    }
    if (watched == playlist_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            playFrom(playlist_->currentIndex());
            return true;
        }
        if (key == Qt::Key_Delete) {
            if (removeButton_->isEnabled()) removeButton_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::switchButtons(EditButtonEvent event) {
    const EditButtons now =
        applyButtonEvent({addButton_->isEnabled(), removeButton_->isEnabled(), editButton_->isEnabled()}, event);
    addButton_->setEnabled(now.add);
    removeButton_->setEnabled(now.remove);
    editButton_->setEnabled(now.edit);
}

void MainWindow::openExplorerSelection() { openPath(explorer_->selectedPath()); }

// Moves the tree to the path and then opens it directly, without relying on the tree to report a
// click.
void MainWindow::openDiskImage(const QString& path) {
    explorer_->browseTo(path);
    openPath(path);
}

void MainWindow::openPath(const QString& path) {
    const std::string p = QFile::encodeName(path).toStdString();
    // An archive's image ("X.zip//DISK.d64") lies in the archive's folder.
    const auto inArchive = archive::parseArchivePath(p);
    currentFolder_ = QFile::decodeName(QByteArray::fromStdString(std::string(pl::folderPart(inArchive ? inArchive->archive : p))));
    if (sources::sourceKindOfName(pl::fileNamePart(p)) == sources::SourceKind::none) return;
    directory_->setImagePath(p);
    listDisk();
    pathField_->setText(path);
    if (directory_->sourceKind() == sources::SourceKind::none)
        statusLine_->showReason(StatusReason::UnreadableImage,
                                directory_->listingFailure() ? failureMessage(*directory_->listingFailure()) : QString());
    else rememberFolder(currentFolder_);
}

void MainWindow::explorerFocused() { switchButtons(EditButtonEvent::TreeEnter); }
void MainWindow::directoryFocused() { switchButtons(EditButtonEvent::ViewEnter); }
void MainWindow::playlistFocused() { switchButtons(EditButtonEvent::PlaylistEnter); }
void MainWindow::directorySelectionChanged() { switchButtons(EditButtonEvent::ViewSelectItem); }
void MainWindow::playlistSelectionChanged() { switchButtons(EditButtonEvent::PlaylistSelectItem); }

void MainWindow::directoryClicked() {
    if (directory_->selectedCount() == 0) switchButtons(EditButtonEvent::ViewClickNoSelection);
}

void MainWindow::playlistClicked() {
    if (playlist_->selectedRow() < 0) switchButtons(EditButtonEvent::PlaylistClickNoSelection);
}

void MainWindow::exitProgram() {
    // Leaving through the exit area is closing the window: the emulator path is kept, and a
    // changed playlist is asked about first.
    if (close()) QApplication::quit();
}

QString MainWindow::demosFolder() { return qstringOf(dataFolder() / "Demos"); }

void MainWindow::addSelectedProgram() {
    pl::Playlist entries;
    if (!programEntries(directory_->selectedRows(), entries)) return;
    for (pl::PlaylistEntry& entry : entries) playlist_->playlist()->append(std::move(entry));
}

bool MainWindow::programEntries(const std::vector<int>& rows, pl::Playlist& entries) {
    std::vector<const cbm::DirectoryEntry*> programs;
    for (const int row : rows) {
        const cbm::DirectoryEntry* entry = directory_->entryAt(row);
        if (entry && pl::qualifiesForPlaylist(*entry)) {
            programs.push_back(entry);
        }
    }
    if (programs.empty()) {
        if (!rows.empty()) statusLine_->showReason(StatusReason::NotAProgram);
        return false;
    }
    const std::optional<pl::EntrySettings> settings = entrySettings();
    if (!settings) return false;
    // The entry names the file listed: an archive's image by archive and member, unpacked
    // when it plays (never the cache, which may be cleaned), a tape or program file itself.
    const std::string listed =
        sources::listedFilePath(directory_->sourceKind(), directory_->imagePath(), directory_->archiveImages(),
                                static_cast<std::size_t>(directory_->archiveImageIndex()));
    for (const cbm::DirectoryEntry* row : programs) {
        entries.push_back(
            pl::makePlaylistEntry(pathOf(demosFolder()), listed, row->name, std::to_string(row->slot), *settings));
    }
    return true;
}

std::optional<pl::EntrySettings> MainWindow::entrySettings() {
    const pl::SettingsCheck check = markSettingsFields(keyBox_, keyInterval_, playTime_);
    if (!check.ok()) {
        statusLine_->showReason(check.playtimeOk ? StatusReason::BadKeyInterval : StatusReason::BadPlayTime);
        return std::nullopt;
    }
    return pl::EntrySettings{keyBox_->currentText().toStdString(), bytesOf(keyInterval_->text()),
                             bytesOf(playTime_->text())};
}

void MainWindow::removeSelectedEntry() {
    const int selected = playlist_->selectedRow();
    if (selected >= 0) playlist_->playlist()->removeEntry(selected);
}

void MainWindow::editSelectedEntry() {
    const int selected = playlist_->selectedRow();
    if (selected < 0) return;
    const pl::PlaylistEntry& entry = playlist()[static_cast<std::size_t>(selected)];
    EntryEditor* editor = entryEditor();
    editor->showEntry(entry);
    if (runDialog(editor) != QDialog::Accepted) return;
    playlist_->playlist()->replace(selected, editor->editedEntry(entry));
}

void MainWindow::moveDroppedEntry(QPoint point) {
    const QModelIndex target = playlist_->indexAt(point);
    const int source = playlist_->selectedRow();
    // A drop outside the rows is ignored. The dragged entry is taken to be the selected one: with
    // row 0 selected and a drop on row 2, the call is dropEntry(0, 2).
    if (!target.isValid() || source < 0) return;
    playlist_->playlist()->dropEntry(source, target.row());
}

bool MainWindow::savePlaylist(const QString& file) {
    if (const Result<Done> saved = pl::savePlaylistFile(pathOf(file), playlist()); !saved) {
        showErrorBox(this, withReason(cannotCreateFileMessage(file), saved.failure()));
        return false;
    }
    savedEntries_ = playlist();
    return true;
}

void MainWindow::loadPlaylist(const QString& file) {
    Result<pl::Playlist> loaded = pl::loadPlaylistFile(pathOf(file));
    if (!loaded) {
        showErrorBox(this, withReason(cannotOpenFileMessage(file), loaded.failure()));
        return;
    }
    playlist_->playlist()->setEntries(std::move(loaded).value());
    savedEntries_ = playlist();
    showKeptPictures();
}

void MainWindow::showKeptPictures() {
    // On a worker: each entry's image is read to name its picture.
    QThreadPool::globalInstance()->start([post = mailbox_->poster(), entries = playlist(), this] {
        std::set<std::pair<std::string, std::string>> seen;
        for (const pl::PlaylistEntry& e : entries) {
            if (seen.size() == kMaxPicturesLookedUp) break;
            if (!seen.emplace(e.d64, e.programName).second) continue;
            const auto kept = pl::keptEntryPicture(e, dataFolder().string(), pl::entryPictureFolder());
            std::error_code ec;
            if (!kept || std::filesystem::file_size(*kept, ec) > kMaxPictureBytes || ec) continue;
            QImage picture(QFile::decodeName(QByteArray::fromStdString(kept->string())));
            if (picture.isNull()) continue;
            post([this, picture, d64 = e.d64, name = e.programName] {
                playlist_->playlist()->setPicture(d64, name, picture);
            });
        }
    });
}

// The playlist dialogs and the entry editor all run through here, so the clean-up below applies to
// each of them.
int MainWindow::runDialog(QDialog* dialog) {
    const int result = dialog->exec();
    // A completion list still open when the dialog was accepted from the keyboard would
    // otherwise eat the next click in this window.
    while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    return result;
}

EntryEditor* MainWindow::entryEditor() {
    if (!entryEditor_) entryEditor_ = new EntryEditor(this);
    return entryEditor_;
}

QFileDialog* MainWindow::loadDialog() {
    if (!loadDialog_) loadDialog_ = playlistDialog(this, "loadDialog", tr("Load Playlist"), QFileDialog::AcceptOpen);
    return loadDialog_;
}

QFileDialog* MainWindow::saveDialog() {
    if (!saveDialog_) saveDialog_ = playlistDialog(this, "saveDialog", tr("Save Playlist"), QFileDialog::AcceptSave);
    return saveDialog_;
}

bool MainWindow::savePlaylistAs() {
    QFileDialog* dialog = saveDialog();
    if (runDialog(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return false;
    return savePlaylist(dialog->selectedFiles().first());
}

void MainWindow::loadPlaylistFromFile() {
    QFileDialog* dialog = loadDialog();
    if (runDialog(dialog) != QDialog::Accepted || dialog->selectedFiles().isEmpty()) return;
    const QString file = dialog->selectedFiles().first();
    // The list on screen would be replaced: a changed one is not lost without a word.
    if (playlistChanged()) {
        askToSave("loadQuestion", tr("Save the changed playlist before loading another?"),
                  [this, file] { loadPlaylist(file); });
        return;
    }
    loadPlaylist(file);
}

void MainWindow::run() {
    // Run does nothing without a list or an emulator; the status line says which.
    if (playlist().empty()) statusLine_->showReason(StatusReason::EmptyPlaylist);
    else if (emulatorPath_->text().isEmpty()) statusLine_->showReason(StatusReason::NoEmulator);
    takePlayOrder();
    runner_->run(emulatorPath_->text(), emulatorOptions_->text());
}

void MainWindow::playFrom(const QModelIndex& entry) {
    // The runner ends an entry still playing first.
    if (!entry.isValid()) return;
    if (emulatorPath_->text().isEmpty()) statusLine_->showReason(StatusReason::NoEmulator);
    takePlayOrder();
    // The runner counts entries from 1, as entryStarted does, so row 0 is passed as 1.
    runner_->startFrom(entry.row() + 1, emulatorPath_->text(), emulatorOptions_->text());
}

}  // namespace quillmar::ui
