/*
 * Builds the main window and joins its widgets to the playlist functions. Construction makes the
 * controls, fills them from stored settings and places the window; the first show then browses to
 * the last folder and loads a start-up playlist. A click in the tree or a library hit lists a disk
 * image in the directory view, Add turns the selected row into a playlist entry, and Run hands the
 * emulator path and options to the runner. Closing, the exit area and the destructor share the
 * storing of folder and position, which happens once.
 */
#include "ui/main/main_form.h"

#include <functional>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

#include "core/common/data_folder.h"
#include "core/library/library.h"
#include "core/playlist/playlist_editing.h"
#include "core/playlist/playlist_file.h"
#include "ui/library/library_search.h"
#include "ui/main/edit_form.h"
#include "ui/main/error_box.h"
#include "ui/main/explorer_tree.h"
#include "ui/main/filename_edit.h"
#include "ui/main/main_settings.h"
#include "ui/main/playlist_view.h"
#include "platform/emulator/emulator_session.h"
#include "ui/main/runner_host.h"
#include "ui/skin/cool_button.h"
#include "ui/skin/cool_form.h"
#include "ui/skin/directory_font.h"
#include "ui/view/directory_view.h"

namespace quillmar::ui {
namespace {

namespace pl = quillmar::playlist;

constexpr QPoint kFirstPosition{142, 26};
// The placement test looks at this offset from the window's corner, not at the corner itself. With
// a single 1920 x 1080 screen at the origin, a stored place of 1900, 500 tests 1940, 540, which is
// off the screen, so the first place is used.
constexpr QPoint kGrabMargin{40, 40};  // enough of the window to take hold of
constexpr const char* kPlaylistFilter = "Playlist Files (*.ply)";

// Texts typed by the user use the local 8-bit encoding, while file names use QFile's own. Each
// must be read back with its counterpart, fromLocal8Bit or decodeName, or characters outside ASCII
// may change.
std::string bytesOf(const QString& text) { return text.toLocal8Bit().toStdString(); }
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
        // A pen is centred on the line it draws, so half its width, 1.5 pixels, is taken off each
        // side. A 145 x 55 frame draws a 142 x 52 rectangle whose outer edge just meets the
        // widget's border.
        p.drawRect(QRectF(rect()).adjusted(kPen / 2.0, kPen / 2.0, -kPen / 2.0, -kPen / 2.0));
    }
};

// A transparent area with a hand cursor and a hint; `pressed`, if any, runs on any mouse button.
class HotArea : public QWidget {
public:
    HotArea(const char* hint, std::function<void()> pressed, QWidget* parent)
        : QWidget(parent), pressed_(std::move(pressed)) {
        setCursor(Qt::PointingHandCursor);
        setToolTip(QString::fromLatin1(hint));
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Without a handler the base class ignores the press, and Qt then offers it to the parent
        // widget.
        if (pressed_) pressed_();
        else QWidget::mousePressEvent(event);
    }

private:
    std::function<void()> pressed_;
};

// A control of the window at its place, under its form name.
template <class Control, class... Args>
Control* placed(QWidget* parent, const char* name, QRect place, Args&&... args) {
    // The parent goes last, after the control's own arguments, as Qt constructors expect; it also
    // makes the window the owner of the control.
    auto* control = new Control(std::forward<Args>(args)..., parent);
    control->setObjectName(name);
    control->setGeometry(place);
    return control;
}

QLabel* whiteLabel(QWidget* parent, const char* name, const char* text, int x, int y) {
    auto* label = new QLabel(QString::fromLatin1(text), parent);
    label->setObjectName(name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setStyleSheet("color: white; background: transparent;");
    label->move(x, y);
    // No layout sizes these labels, so each takes the size of its text, measured once the bold
    // font is set.
    label->adjustSize();
    return label;
}

skin::TCoolButton* imageButton(QWidget* parent, const char* name, const char* strip, const char* hint, QRect place) {
    auto* button = new skin::TCoolButton(parent);
    button->setObjectName(name);
    button->setToolTip(QString::fromLatin1(hint));
    button->setGeometry(place);
    button->setGlyph(QImage(QStringLiteral(":/quillmar/buttons/%1.png").arg(QString::fromLatin1(strip))));
    button->setNumGlyphs(4);  // a 280 x 28 strip alone would count as one frame
    return button;
}

QFileDialog* playlistDialog(QWidget* parent, const char* name, const char* title, QFileDialog::AcceptMode mode) {
    auto* dialog = new QFileDialog(parent, QString::fromLatin1(title), QString(), QString::fromLatin1(kPlaylistFilter));
    dialog->setObjectName(name);
    dialog->setAcceptMode(mode);
    dialog->setFileMode(QFileDialog::AnyFile);  // the open dialog does not insist that the file exists
    // A name typed without a suffix gets this one: demo becomes demo.ply.
    dialog->setDefaultSuffix("ply");
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    return dialog;
}

}  // namespace

TMainForm::TMainForm(const QStringList& arguments, QWidget* parent) : QWidget(parent) {
    setObjectName("MainForm");
    setWindowTitle(QString::fromLatin1(kCaption));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    QFont font("DejaVu Sans");
    font.setPixelSize(11);
    // Set before the controls are built, because they inherit this font and the labels measure
    // their text with it.
    setFont(font);
    // The controls must exist before FormCreate, which writes the stored settings into them.
    buildControls();
    FormCreate(arguments);
    // The stored placement is restored before the window is shown; a place that no screen
    // shows any more (a monitor unplugged since) gives the first place again.
    QPoint place = readWindowPosition().value_or(kFirstPosition);
    // When the first place is on no screen either, the stored one is kept.
    if (!QGuiApplication::screenAt(place + kGrabMargin) && QGuiApplication::screenAt(kFirstPosition)) {
        place = kFirstPosition;
    }
    move(place);
    // The folder is only noted here; FormShow browses to it when the window first appears.
    DirLabel->setText(readLastFolder());
}

// Covers an end without a close event. The child widgets are destroyed only after this body, so
// DirLabel can still be read.
TMainForm::~TMainForm() { storeFormValues(); }

// Creation order is stacking order: a later sibling lies above an earlier one. The connections
// come last, when both ends exist and the initial values can no longer trigger handlers.
void TMainForm::buildControls() {
    // The skin first: it is placed before its picture and region so the window takes the
    // region at once, and every other control is drawn on top of it.
    CoolForm1 = new skin::TCoolForm(this);
    CoolForm1->setObjectName("CoolForm1");
    CoolForm1->setAutoSize(true);
    CoolForm1->setCenter(true);
    CoolForm1->setPicture(QPixmap(":/quillmar/skin/skin.png"));
    CoolForm1->readMask2File(":/quillmar/skin/skin.mask2");
    setWindowIcon(QIcon(":/quillmar/skin/icon.png"));

    DirLabel = new QLabel(this);
    DirLabel->setObjectName("DirLabel");
    DirLabel->move(536, 120);
    // The hidden label holds the current folder as its text. Tree clicks write it, the library
    // search and FormShow read it, and storeFormValues saves it for the next start.
    DirLabel->hide();

    VET = new ExplorerTree(this);
    VET->setGeometry(74, 174, 289, 249);

    CbmView = placed<DirectoryView>(this, "CbmView", {370, 174, 313, 249});
    // Has to follow CbmView, whose geometry the result list copies.
    hookUpLibrarySearch();
    ViceEdit = placed<FilenameEdit>(this, "ViceEdit", {692, 171, 145, 18});
    ViceEdit->DialogTitle = "Select path to VICE";
    // VICE's programs carry no extension on this system.
    ViceEdit->Filter = "Executable files (*)";
    ViceEdit->setToolTip("Path to VICE");
    ViceOptions = placed<QLineEdit>(this, "ViceOptions", {692, 190, 145, 16});
    ViceOptions->setPlaceholderText("VICE options");
    ViceOptions->setToolTip("VICE options, before the program (e.g. -sounddev dummy)");

    Shape1 = placed<Frame>(this, "Shape1", {692, 207, 145, 55});
    Shape2 = placed<Frame>(this, "Shape2", {692, 267, 145, 58});

    whiteLabel(this, "Label3", "Send", 697, 213);
    KeyBox = placed<QComboBox>(this, "KeyBox", {726, 209, 74, 21});
    addKeyNames(KeyBox);
    whiteLabel(this, "Label4", "-Key", 803, 213);
    whiteLabel(this, "Label9", "every", 701, 237);
    Interval = placed<QLineEdit>(this, "Interval", {738, 233, 36, 21}, "60");
    whiteLabel(this, "Label5", "seconds", 778, 237);
    whiteLabel(this, "Label6", "Insert next disk after", 698, 275);
    PlayTime = placed<QLineEdit>(this, "PlayTime", {710, 294, 36, 21}, "300");
    whiteLabel(this, "Label7", "seconds", 751, 298);

    AddBtn = imageButton(this, "AddBtn", "add", "Add Item to Playlist", {689, 330, 70, 28});
    RemBtn = imageButton(this, "RemBtn", "remove", "Remove Item from Playlist", {769, 330, 70, 28});
    EditBtn = imageButton(this, "EditBtn", "edit", "Edit Item in Playlist", {689, 362, 70, 28});
    LoadListBtn = imageButton(this, "LoadListBtn", "load", "Load Playlist", {769, 362, 70, 28});
    RunBtn = imageButton(this, "RunBtn", "run", "Run Demos in Playlist", {689, 394, 70, 28});
    SaveListBtn = imageButton(this, "SaveListBtn", "save", "Save Playlist", {769, 394, 70, 28});
    // Nothing is selected yet, so these three start disabled; from here on switchButtons sets them
    // as focus and selection move.
    AddBtn->setEnabled(false);
    RemBtn->setEnabled(false);
    EditBtn->setEnabled(false);

    PlayList = new PlaylistView(this);
    PlayList->setGeometry(74, 429, 772, 141);

    Slider = placed<QPushButton>(this, "Slider", {667, 648, 249, 41}, "PLAYING:");
    Slider->setFont(skin::directoryFont(11));
    Slider->setIcon(windowIcon());
    Slider->setIconSize({32, 32});
    // Without a focus policy, a click on the banner leaves the focus, and with it the state of the
    // edit buttons, where it was.
    Slider->setFocusPolicy(Qt::NoFocus);
    // Drawn like the name plate at the top of the skin, so the banner reads as part of it.
    Slider->setStyleSheet(
        "QPushButton#Slider { background: #3a2e24; color: #8c80dc; border: 2px solid #1f1812;"
        " border-radius: 5px; padding: 0 8px; text-align: left; }");
    Slider->hide();

    Shape3 = placed<HotArea>(this, "Shape3", {760, 632, 81, 73}, "Terminate Program", [this] { Shape3MouseDown(); });
    // The empty function makes this area a hint and a cursor only.
    Shape4 = placed<HotArea>(this, "Shape4", {248, 96, 414, 41}, "C64 Demo Viewer by JX", std::function<void()>{});

    SelOpenDialog = playlistDialog(this, "SelOpenDialog", "Load Playlist", QFileDialog::AcceptOpen);
    SelSaveDialog = playlistDialog(this, "SelSaveDialog", "Save Playlist", QFileDialog::AcceptSave);
    EditForm = new TEditForm(this);

    // These two report focus through eventFilter, whereas CbmView has its own focusEntered signal.
    for (QObject* watched : {static_cast<QObject*>(VET), static_cast<QObject*>(PlayList)}) {
        watched->installEventFilter(this);
    }
    connect(VET, &ExplorerTree::viewClicked, this, &TMainForm::VETClick);
    connect(CbmView, &DirectoryView::focusEntered, this, &TMainForm::CbmViewEnter);
    connect(CbmView, &DirectoryView::clicked, this, &TMainForm::CbmViewClick);
    connect(CbmView, &DirectoryView::rowSelectionChanged, this, &TMainForm::CbmViewSelectItem);
    connect(PlayList, &PlaylistView::viewClicked, this, &TMainForm::PlayListClick);
    // Tied to the selection model the view has now. Setting another model on the view would bring
    // a new selection model and leave this connection behind.
    connect(PlayList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { PlayListSelectItem(); });
    connect(PlayList, &PlaylistView::rowDropped, this, &TMainForm::PlayListDragDrop);
    connect(AddBtn, &skin::TCoolButton::OnClick, this, &TMainForm::AddBtnClick);
    connect(RemBtn, &skin::TCoolButton::OnClick, this, &TMainForm::RemBtnClick);
    connect(EditBtn, &skin::TCoolButton::OnClick, this, &TMainForm::EditBtnClick);
    connect(LoadListBtn, &skin::TCoolButton::OnClick, this, &TMainForm::LoadListBtnClick);
    connect(RunBtn, &skin::TCoolButton::OnClick, this, &TMainForm::RunBtnClick);
    connect(SaveListBtn, &skin::TCoolButton::OnClick, this, &TMainForm::SaveListBtnClick);
}

// Runs within the constructor, so the window is not yet visible and an error box raised here comes
// up before it.
void TMainForm::FormCreate(const QStringList& arguments) {
    Runner = std::make_unique<RunnerHost>(*this);
    CurrentEntry = 0;
    KeyBox->setCurrentIndex(0);
    // On a first start the emulator on PATH, which the user may change.
    const QString vice = readVicePath();
    ViceEdit->setText(vice.isEmpty() ? QFile::decodeName(QByteArray::fromStdString(emulator::findEmulatorOnPath())) : vice);
    ViceOptions->setText(readViceOptions());
    StartupPlaylist.clear();
    // The first argument is the program's own name. A named playlist that does not exist is passed
    // over, which leaves auto.ply its chance in FormShow.
    if (arguments.size() > 1 && pl::playlistFileExists(pathOf(arguments[1]))) StartupPlaylist = arguments[1];
    const skin::FontInstallResult font = skin::installDirectoryFont();
    if (!font.error.isEmpty()) showErrorBox(this, font.error);
}

void TMainForm::FormShow() {
    // No folder was stored, so the executable's own folder is the starting point.
    if (DirLabel->text().isEmpty()) {
        DirLabel->setText(qstringOf(pl::withTrailingSeparator(executableFolder().string())));
    }
    // browseTo selects the node without emitting viewClicked, so VETClick does not run and no disk
    // image is listed yet.
    VET->browseTo(DirLabel->text());
    // A playlist from the command line wins over auto.ply, which is looked up relative to the
    // working directory.
    if (StartupPlaylist.isEmpty() && pl::playlistFileExists("auto.ply")) StartupPlaylist = "auto.ply";
    if (pl::playlistFileExists(pathOf(StartupPlaylist))) loadPlaylist(StartupPlaylist);
}

// May run more than once, through the exit area and again through a close event. The emulator
// settings are then written again, while folder and position are protected by stored_.
void TMainForm::FormClose() {
    writeVicePath(ViceEdit->text());
    writeViceOptions(ViceOptions->text());
    storeFormValues();
}

void TMainForm::storeFormValues() {
    // The first call wins: a folder change or window move after it is not written, and the
    // destructor adds nothing after a normal close.
    if (stored_) return;
    stored_ = true;
    writeLastFolder(DirLabel->text());
    writeWindowPosition(pos());
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events also come when a window is shown again, and the start-up steps must not replace
    // a playlist the user has since edited.
    if (shown_) return;
    shown_ = true;
    FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    // Entering a control means focus moving to it inside the window; the window getting
    // the focus back (say, when the emulator ends) is no Enter and must not switch buttons.
    if (event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
        if (watched == VET) VETEnter();
        else if (watched == PlayList) PlayListEnter();
    }
    // The filter only observes: the event still goes on to the watched widget, which needs it for
    // its own focus handling.
    return QWidget::eventFilter(watched, event);
}

// The enabled flags of the three buttons are themselves the state that the next event starts from;
// no other copy is kept. Enabling one of them elsewhere therefore changes what later events
// produce.
void TMainForm::switchButtons(pl::ButtonEvent event) {
    const pl::EditButtons now =
        pl::applyButtonEvent({AddBtn->isEnabled(), RemBtn->isEnabled(), EditBtn->isEnabled()}, event);
    AddBtn->setEnabled(now.add);
    RemBtn->setEnabled(now.remove);
    EditBtn->setEnabled(now.edit);
}

void TMainForm::hookUpLibrarySearch() {
    // The field on the directory's caption strip, the found rows over the directory; a
    // chosen row lists its image as a click in the tree does, with the file selected.
    auto* search = new LibrarySearch(library::defaultLibraryPath(), this);
    search->field()->setGeometry(452, 157, 231, 15);
    search->results()->setGeometry(CbmView->geometry());
    // The folder is read when the search asks for it, so it follows later clicks in the tree.
    search->setCurrentFolder([this] { return DirLabel->text(); });
    auto* status = whiteLabel(this, "LibraryStatus", "", 160, 575);
    // The label was sized to an empty text, so it needs a width of its own before messages can
    // show.
    status->setFixedWidth(520);
    connect(search, &LibrarySearch::statusText, status, &QLabel::setText);
    connect(search, &LibrarySearch::fileChosen, this, [this](const QString& image, int slot) {
        CbmView->setImagePath(QFile::encodeName(image).toStdString());
        // The image must be listed before the loop below, which looks through the rows of the new
        // listing.
        CbmView->listDirectory();
        CbmView->setViewStyle(ViewStyle::Report);
        for (int row = 0; row < CbmView->rowCount(); ++row) {
            const cbm::DirectoryEntry* entry = CbmView->entryAt(row);
            // The search supplies a slot, not a row number, so the row is found by comparing; rows
            // without an entry are skipped.
            if (entry && entry->slot == slot) CbmView->selectRow(row);
        }
    });
    // A zero timer fires once the event loop runs, so reindexing does not hold up the constructor.
    // With search as its context, the call is dropped if search is destroyed first.
    QTimer::singleShot(0, search, &LibrarySearch::reindexKnownFolders);
}

void TMainForm::VETClick() {
    const QString path = VET->selectedPath();
    const std::string p = QFile::encodeName(path).toStdString();
    // The folder is updated for any selected node, while the directory view changes only for a
    // disk image. After a click on another file, the previous listing stays.
    DirLabel->setText(QFile::decodeName(QByteArray::fromStdString(std::string(pl::folderPart(p)))));
    if (pl::isD64Path(p)) {
        CbmView->setImagePath(p);
        CbmView->listDirectory();
        CbmView->setViewStyle(ViewStyle::Report);
    }
}

void TMainForm::VETEnter() { switchButtons(pl::ButtonEvent::TreeEnter); }
void TMainForm::CbmViewEnter() { switchButtons(pl::ButtonEvent::ViewEnter); }
void TMainForm::PlayListEnter() { switchButtons(pl::ButtonEvent::PlaylistEnter); }
void TMainForm::CbmViewSelectItem() { switchButtons(pl::ButtonEvent::ViewSelectItem); }
void TMainForm::PlayListSelectItem() { switchButtons(pl::ButtonEvent::PlaylistSelectItem); }

// A click that selects a row is reported by CbmViewSelectItem; this handles the click that ends
// with nothing selected.
void TMainForm::CbmViewClick() {
    if (CbmView->selectedCount() == 0) switchButtons(pl::ButtonEvent::ViewClickNoSelection);
}

void TMainForm::PlayListClick() {
    if (PlayList->selectedRow() < 0) switchButtons(pl::ButtonEvent::PlaylistClickNoSelection);
}

// QApplication::quit alone would not be certain to reach closeEvent, so the values are stored
// first.
void TMainForm::Shape3MouseDown() {
    // Leaving through the exit area keeps the emulator path as closing does.
    FormClose();
    QApplication::quit();
}

QString TMainForm::demosFolder() { return qstringOf(dataFolder() / "Demos"); }

void TMainForm::AddBtnClick() {
    const cbm::DirectoryEntry* row = CbmView->selectedEntry();
    // No selected row, or a file type the playlist does not take, ends the click without a message
    // or a change.
    if (!row || !pl::qualifiesForPlaylist(cbm::fileTypeText(row->type), cbm::geosFileTypeText(row->geosType))) return;
    PlayList->playlist()->append(pl::makePlaylistEntry(
        pathOf(demosFolder()), CbmView->imagePath(), row->name, std::to_string(row->slot),
        {KeyBox->currentText().toStdString(), bytesOf(Interval->text()), bytesOf(PlayTime->text())}));
}

void TMainForm::RemBtnClick() {
    const int selected = PlayList->selectedRow();
    if (selected >= 0) PlayList->playlist()->removeEntry(selected);
}

void TMainForm::EditBtnClick() {
    try {
        const int selected = PlayList->selectedRow();
        if (selected < 0) return;
        // This is a copy, so cancelling the dialog leaves the playlist untouched; only replace at
        // the end writes back.
        pl::PlaylistEntry entry = PlayList->playlist()->entries()[static_cast<std::size_t>(selected)];
        if (const auto item = pl::keyItemIndex(entry.key)) EditForm->KeyBox->setCurrentIndex(static_cast<int>(*item));
        // The dialog is reused, so its fields must be filled before exec or they would show the
        // entry edited before.
        EditForm->Interval->setText(QString::fromLocal8Bit(entry.keyInterval));
        EditForm->PlayTime->setText(QString::fromLocal8Bit(entry.playtime));
        if (EditForm->exec() != QDialog::Accepted) return;
        entry.key = EditForm->KeyBox->currentText().toStdString();
        entry.keyInterval = bytesOf(EditForm->Interval->text());
        entry.playtime = bytesOf(EditForm->PlayTime->text());
        PlayList->playlist()->replace(selected, std::move(entry));
    } catch (...) {
        // An edit that goes wrong simply ends.
    }
}

void TMainForm::PlayListDragDrop(QPoint point) {
    // indexAt expects viewport coordinates, so rowDropped has to deliver the point in those. A
    // drop on empty space below the last row gives no valid index and moves nothing.
    const QModelIndex target = PlayList->indexAt(point);
    // The dragged row is taken to be the selected one, as the signal carries only the drop point.
    const int source = PlayList->selectedRow();
    if (!target.isValid() || source < 0) return;
    PlayList->playlist()->dropEntry(source, target.row());
}

void TMainForm::savePlaylist(const QString& file) {
    try {
        pl::savePlaylistFile(pathOf(file), PlayList->playlist()->entries());
    } catch (const pl::PlaylistFileError& e) {
        showErrorBox(this, QString::fromLocal8Bit(e.what()));
    }
}

void TMainForm::loadPlaylist(const QString& file) {
    try {
        // The file is read completely before setEntries is called, so an exception from reading
        // leaves the current list in place.
        PlayList->playlist()->setEntries(pl::loadPlaylistFile(pathOf(file)));
    } catch (const pl::PlaylistFileError& e) {
        showErrorBox(this, QString::fromLocal8Bit(e.what()));
    }
}

void TMainForm::SaveListBtnClick() {
    // A cancelled dialog and one without a file are treated alike: nothing is written.
    if (SelSaveDialog->exec() != QDialog::Accepted || SelSaveDialog->selectedFiles().isEmpty()) return;
    savePlaylist(SelSaveDialog->selectedFiles().first());
}

void TMainForm::LoadListBtnClick() {
    if (SelOpenDialog->exec() != QDialog::Accepted || SelOpenDialog->selectedFiles().isEmpty()) return;
    loadPlaylist(SelOpenDialog->selectedFiles().first());
}

// Path and options are read at each press, so a change in the fields counts for the next run
// without being stored first.
void TMainForm::RunBtnClick() { Runner->run(ViceEdit->text(), ViceOptions->text()); }

}  // namespace quillmar::ui
