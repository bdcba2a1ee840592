/*
 * Shows the files of a disk one at a time in a separate window, as a picture where one can be made
 * and otherwise as a hex dump, with a BASIC listing beside it if the bytes hold a program. Opening
 * and stepping both lead to request, which reads and decodes on a pool thread and hands the result
 * to present on the GUI thread. A generation number ties each result to its request. The image and
 * the entries are shared with the worker, so the viewer may be given another disk while one is
 * still being read.
 */
#include "ui/main/picture_viewer.h"

#include <algorithm>
#include <mutex>

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWindow>

#include "core/cbm/basic_listing.h"
#include "core/cbm/directory_columns.h"
#include "core/cbm/extract.h"
#include "core/cbm/petscii_text.h"
#include "core/common/data_folder.h"
#include "core/pictures/definitions.h"
#include "core/thumbnails/thumbnail_pass.h"
#include "ui/skin/directory_font.h"
#include "ui/view/picture_images.h"

namespace quillmar::ui {
namespace {

constexpr int kHexBytesPerLine = 16;
constexpr double kScreenShare = 0.9;  // of the screen a picture may take at its zoom
constexpr int kFontPixels = 11;
constexpr int kHexWidth = 600;
constexpr int kListingWidth = 660;
constexpr int kTextHeight = 480;
const char* const kTextStyle = "QPlainTextEdit { background: #3e328e; color: #8c80dc; border: none; }";

// The data folder's definitions, read on the workers only.
std::shared_ptr<const pictures::Definitions> definitions() {
    // The folder object is shared by all pool threads, so the lock covers both the change of
    // folder and the reading. The shared pointer returned keeps a worker's definitions alive after
    // the lock is released.
    static std::mutex mutex;
    static pictures::DefinitionsFolder folder;
    const std::lock_guard lock(mutex);
    if (folder.folder() != dataFolder()) folder.setFolder(dataFolder());
    return folder.current();
}

// A line is 72 characters: five hex digits and a space, 16 times three for the bytes, two spaces
// and up to 16 characters of text. For 18 bytes the second line starts with 00010, has two bytes
// and is padded with 42 spaces, so that its text stays in the column.
QString hexLines(const std::vector<std::uint8_t>& bytes) {
    QString text;
    for (std::size_t at = 0; at < bytes.size(); at += kHexBytesPerLine) {
        const std::size_t n = std::min<std::size_t>(kHexBytesPerLine, bytes.size() - at);
        QString line = QStringLiteral("%1 ").arg(at, 5, 16, QLatin1Char('0')).toUpper();
        for (std::size_t i = 0; i < kHexBytesPerLine; ++i) {
            line += i < n ? QStringLiteral(" %1").arg(bytes[at + i], 2, 16, QLatin1Char('0')).toUpper() : QStringLiteral("   ");
        }
        line += QStringLiteral("  ") + skin::c64NameToQString(std::span(bytes.data() + at, n));
        text += line + '\n';
    }
    return text;
}

QString listingLines(const cbm::BasicListing& listing) {
    QString text;
    for (const cbm::BasicLine& line : listing.lines) {
        const std::string raw = cbm::basicLineText(line);
        text += skin::c64NameToQString(std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size())) + '\n';
    }
    return text;
}

}  // namespace

// What a worker hands to the GUI thread. It holds a QImage because a QPixmap belongs to the GUI
// thread. An index of -1 says that no file was found.
struct PictureViewer::Shown {
    int index = -1;
    QImage picture;
    QString hex, listing, name;
};

PictureViewer::PictureViewer(QWidget* parent)
    : QWidget(parent, Qt::Window),
      pages_(new QStackedWidget(this)),
      pictureArea_(new QScrollArea(this)),
      pictureLabel_(new QLabel(this)),
      texts_(new QSplitter(this)),
      listing_(new QPlainTextEdit(this)),
      hex_(new QPlainTextEdit(this)) {
    setObjectName("pictureViewer");
    // The main window keeps its pointer to the viewer and opens it again after a close.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(pages_);
    pictureLabel_->setAlignment(Qt::AlignCenter);
    pictureArea_->setWidget(pictureLabel_);
    pictureArea_->setWidgetResizable(true);
    pictureArea_->setAlignment(Qt::AlignCenter);
    pictureArea_->setStyleSheet("QScrollArea, QLabel { background: black; border: none; }");
    for (QPlainTextEdit* text : {listing_, hex_}) {
        text->setReadOnly(true);
        text->setFont(skin::directoryFont(kFontPixels));
        text->setLineWrapMode(QPlainTextEdit::NoWrap);
        text->setStyleSheet(kTextStyle);
        // The texts take the focus only when clicked, for selecting and scrolling. Until then the
        // keys go to the viewer.
        text->setFocusPolicy(Qt::ClickFocus);
        texts_->addWidget(text);
    }
    listing_->setObjectName("basicListing");
    hex_->setObjectName("hexView");
    pages_->addWidget(pictureArea_);
    pages_->addWidget(texts_);
    pictureArea_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

PictureViewer::~PictureViewer() = default;

void PictureViewer::open(std::shared_ptr<const cbm::DiskImage> image, std::vector<cbm::DirectoryEntry> entries,
                         int index) {
    image_ = std::move(image);
    entries_ = std::make_shared<const std::vector<cbm::DirectoryEntry>>(std::move(entries));
    zoom_ = 0;  // chosen for the first picture
    request(index, 0);
}

// Starts from the entry shown last; index_ moves on only when present has a result. Larger steps
// count as one.
void PictureViewer::step(int direction) {
    if (!entries_ || index_ < 0 || direction == 0) return;
    request(index_, direction > 0 ? 1 : -1);
}

void PictureViewer::request(int start, int direction) {
    if (!image_ || !entries_ || start < 0 || start >= static_cast<int>(entries_->size())) return;
    // Raised and compared on the GUI thread only. A newer request does not stop an older worker,
    // but its result is dropped when it arrives.
    const unsigned generation = ++generation_;
    QPointer<PictureViewer> self(this);
    QThreadPool::globalInstance()->start([self, generation, image = image_, entries = entries_, start, direction] {
        Shown found;
        std::vector<std::uint8_t> bytes;
        const int count = static_cast<int>(entries->size());
        // Direction 0 looks at the start entry alone, and the loop then ends by a break since i
        // does not change. A step begins beside the start: going right from 3 with no picture at 4
        // and one at 5 finds 5, and running off either end leaves the index at -1.
        for (int i = direction == 0 ? start : start + direction; i >= 0 && i < count; i += direction) {
            const cbm::DirectoryEntry& entry = (*entries)[static_cast<std::size_t>(i)];
            cbm::extractFile(*image, entry, bytes);
            const std::string geosClass(cbm::fileClassText(entry).substr(0, 16));
            std::optional<pictures::Picture> picture;
            try {
                picture = thumbnails::fullPicture(entry.name, bytes, geosClass, *definitions());
            } catch (const std::exception&) {
                // A definition that cannot be read draws nothing; the file shows as bytes.
            }
            // A file opened directly is shown whatever it holds; while stepping, files without a
            // picture are passed over.
            if (picture || direction == 0) {
                found.index = i;
                found.name = QString::fromStdString(cbm::petsciiToUtf8(entry.name));
                if (picture) found.picture = imageOf(*picture);
                else {
                    found.hex = hexLines(bytes);
                    if (const auto listing = cbm::listBasicProgram(bytes)) found.listing = listingLines(*listing);
                }
                break;
            }
            if (direction == 0) break;
        }
        QMetaObject::invokeMethod(qApp, [self, generation, found] {
            if (!self || self->generation_ != generation) return;
            self->present(found);
        });
    });
}

void PictureViewer::present(const Shown& result) {
    // Nothing further in that direction: the window keeps what it shows.
    if (result.index < 0) {
        emit noFurtherPicture();
        return;
    }
    index_ = result.index;
    picture_ = result.picture;
    const int count = static_cast<int>(entries_->size());
    if (!picture_.isNull()) {
        if (zoom_ == 0) {
            const QScreen* screen = viewerScreen();
            const QSize room = screen ? screen->availableGeometry().size() * kScreenShare : QSize(800, 600);
            // Whole-number division gives the largest zoom at which both sides fit. On a screen
            // with 1920 by 1080 free, 0.9 leaves 1728 by 972; a picture of 320 by 200 gives 5 and
            // 4, so 4 is taken, within the limits of 1 and kMaxZoom.
            zoom_ = std::clamp(std::min(room.width() / picture_.width(), room.height() / picture_.height()), 1, kMaxZoom);
        }
        name_ = result.name;
        pages_->setCurrentWidget(pictureArea_);
        setZoom(zoom_);
    } else {
        if (zoom_ == 0) zoom_ = 1;
        listing_->setPlainText(result.listing);
        hex_->setPlainText(result.hex);
        // Without a listing the splitter leaves its whole width to the hex lines.
        listing_->setVisible(!result.listing.isEmpty());
        pages_->setCurrentWidget(texts_);
        setWindowTitle(tr("%1 (%2 of %3)").arg(result.name).arg(index_ + 1).arg(count));
        // The hex lines whole (72 glyphs), and beside them the listing's 80 columns.
        resize(result.listing.isEmpty() ? QSize(kHexWidth, kTextHeight) : QSize(kListingWidth + kHexWidth, kTextHeight));
        texts_->setSizes({kListingWidth, kHexWidth});
    }
    if (!isVisible()) {
        placeOnScreen();
        show();
        placeOnScreen();  // now with the frame's size, where the platform knows it already
    }
    raise();
    activateWindow();
    setFocus();
    emit shown(index_);
}

void PictureViewer::setZoom(int zoom) {
    zoom_ = std::clamp(zoom, 1, kMaxZoom);
    if (picture_.isNull()) return;
    // Scaled from the original each time, so changing the zoom back and forth loses nothing. The
    // fast transformation repeats pixels and keeps their edges sharp.
    pictureLabel_->setPixmap(QPixmap::fromImage(picture_.scaled(picture_.size() * zoom_, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    setWindowTitle(tr("%1 (%2 of %3) \u00d7%4").arg(name_).arg(index_ + 1).arg(entries_ ? entries_->size() : 0).arg(zoom_));
    fitWindow();
}

// The window takes the zoomed picture's size as far as the screen allows; the scroll area gives
// access to the rest. Once visible, it is placed again, since growing may have pushed it over the
// screen's edge.
void PictureViewer::fitWindow() {
    const QSize wanted = picture_.size() * zoom_;
    const QScreen* screen = viewerScreen();
    const QSize frame = isVisible() ? frameGeometry().size() - size() : QSize();
    const QSize room = screen ? screen->availableGeometry().size() - frame : wanted;
    resize(wanted.boundedTo(room));
    if (isVisible()) placeOnScreen();
}

const QScreen* PictureViewer::viewerScreen() const {
    // The main window's: the viewer opens over it.
    if (const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr) return over->screen();
    return windowHandle() && windowHandle()->screen() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
}

void PictureViewer::placeOnScreen() {
    const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    const QScreen* screen = viewerScreen();
    if (!screen) return;
    const QRect room = screen->availableGeometry();
    // The frame the window manager adds is known only once shown; before that, the window's own size.
    const QSize outer = isVisible() ? frameGeometry().size() : size();
    QRect placed(QPoint(), outer);
    placed.moveCenter(over ? over->frameGeometry().center() : room.center());
    // right() is the last pixel inside, hence the + 1: in a room of 1920 pixels from 0, a window
    // 800 wide may start at 1120 at most. The inner max keeps the upper bound from falling below
    // the lower one, which std::clamp does not allow, and so a window too wide for the room starts
    // at its left edge.
    placed.moveLeft(std::clamp(placed.left(), room.left(), std::max(room.left(), room.right() + 1 - outer.width())));
    placed.moveTop(std::clamp(placed.top(), room.top(), std::max(room.top(), room.bottom() + 1 - outer.height())));
    if (isVisible() && frameGeometry() == placed) return;
    move(placed.topLeft());  // a window's position is its frame's
}

QString PictureViewer::hexText() const { return hex_->toPlainText(); }
QString PictureViewer::listingText() const { return listing_->toPlainText(); }

// Left and Right step on both pages. Up, Down and the zoom keys act only on a picture and
// otherwise go on to QWidget.
void PictureViewer::keyPressEvent(QKeyEvent* event) {
    const bool picture = showingPicture();
    switch (event->key()) {
        case Qt::Key_Escape: close(); return;
        case Qt::Key_Right: step(1); return;
        case Qt::Key_Left: step(-1); return;
        case Qt::Key_Down:
            if (picture) return step(1);
            break;
        case Qt::Key_Up:
            if (picture) return step(-1);
            break;
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            if (picture) return setZoom(zoom_ + 1);
            break;
        case Qt::Key_Minus:
            if (picture) return setZoom(zoom_ - 1);
            break;
        default: break;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace quillmar::ui
