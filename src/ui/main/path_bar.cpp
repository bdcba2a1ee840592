/*
 * Turns typed text into file-system paths and shows folders as a row of buttons that can be
 * clicked. Text from the field passes through typedPath before it is sent out, while a button
 * sends its folder as it was given. The bar is rebuilt as a whole by setPlaces, and a change of
 * its width only hides or shows the buttons it has. Which folders are recent is worked out by
 * withRecentFolder, which keeps no state itself.
 */
#include "ui/main/path_bar.h"

#include <filesystem>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QToolButton>
#include <QUrl>

#include "core/common/user_folders.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

constexpr int kFontPixels = 11;
constexpr int kMaxPlaceCharacters = 10;  // a recent folder's name is cut to this
// Drawn as the library's field on the directory's caption strip, and the places as keys on
// the monitor's blue.
const char* const kFieldStyle =
    "QLineEdit { color: white; background: #3b2f2a; border: 1px solid #b8a9ff; padding: 0 2px; }";
const char* const kPlaceStyle =
    "QToolButton { color: #ecebff; background: #3e328e; border: 1px solid #7064be; padding: 0 3px; }"
    "QToolButton:hover, QToolButton:focus { background: #7064be; }";

}  // namespace

// Trimmed first, so that a pasted line with spaces around it is still recognised. For "~/disks"
// mid(1) keeps the slash and gives HOME/disks; "~name/disks" is left as it stands.
QString typedPath(const QString& typed) {
    QString path = typed.trimmed();
    if (path.startsWith("file://")) path = QUrl(path).toLocalFile();
    if (path == "~") path = homePath();
    else if (path.startsWith("~/")) path = homePath() + path.mid(1);
    return path;
}

QString homePath() {
    const std::filesystem::path home = homeFolder();
    return home.empty() ? QDir::rootPath() : QFile::decodeName(QByteArray::fromStdString(home.string()));
}

// Folders are compared in cleaned form, so a trailing slash makes no second entry. Adding "/b/" to
// "/a", "/b", "/c" gives "/b", "/a", "/c"; an empty folder changes nothing.
QStringList withRecentFolder(QStringList recent, const QString& added, int keep) {
    if (added.isEmpty()) return recent;
    const QString folder = QDir::cleanPath(added);
    recent.removeIf([&folder](const QString& f) { return QDir::cleanPath(f) == folder; });
    recent.prepend(folder);
    while (recent.size() > keep) recent.removeLast();
    return recent;
}

PathField::PathField(QWidget* parent) : QLineEdit(parent) {
    setObjectName("pathField");
    setStyleSheet(kFieldStyle);
    setClearButtonEnabled(false);
}

void PathField::keyPressEvent(QKeyEvent* event) {
    // Enter ends here and does not reach QLineEdit, so returnPressed is not emitted; connect to
    // pathEntered instead. An empty field is sent too, and the receiver has to cope with it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        emit pathEntered(typedPath(text()));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

PlacesBar::PlacesBar(QWidget* parent) : QWidget(parent), row_(new QHBoxLayout(this)) {
    setObjectName("places");
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(2);
    row_->addStretch(1);
    setAutoFillBackground(false);
}

QToolButton* PlacesBar::addPlace(const QString& label, const QString& folder) {
    auto* button = new QToolButton(this);
    button->setText(label.toUpper());
    button->setToolTip(folder);
    button->setFont(skin::directoryFont(kFontPixels));
    button->setStyleSheet(kPlaceStyle);
    // Reached with Tab, but a mouse click leaves the focus where it was.
    button->setFocusPolicy(Qt::TabFocus);
    button->setProperty("folder", folder);
    connect(button, &QToolButton::clicked, this, [this, folder] { emit placeChosen(folder); });
    // The last item of the row is the stretch from the constructor; inserting before it keeps the
    // buttons together at the left.
    row_->insertWidget(row_->count() - 1, button);
    buttons_ << button;
    return button;
}

// Home and Demos must be added first, because fitPlaces knows them by their index. A recent folder
// equal to one of them is left out.
void PlacesBar::setPlaces(const QString& home, const QString& demos, const QStringList& recent) {
    for (QToolButton* button : buttons_) delete button;
    buttons_.clear();
    addPlace(tr("Home"), home)->setObjectName("homePlace");
    addPlace(tr("Demos"), demos)->setObjectName("demosPlace");
    const auto same = [](const QString& a, const QString& b) { return QDir::cleanPath(a) == QDir::cleanPath(b); };
    for (const QString& folder : recent) {
        if (same(folder, home) || same(folder, demos)) continue;
        QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
        // The root folder has no file name, so its path is the label.
        if (name.isEmpty()) name = folder;
        // The dash counts towards the limit: "longfoldername" becomes "longfolde-", ten
        // characters.
        if (name.size() > kMaxPlaceCharacters) name = name.left(kMaxPlaceCharacters - 1) + "-";
        addPlace(name, folder);
    }
    fitPlaces();
}

QStringList PlacesBar::shownFolders() const {
    QStringList folders;
    for (QToolButton* button : buttons_) {
        if (!button->isHidden()) folders << button->property("folder").toString();
    }
    return folders;
}

void PlacesBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitPlaces();
}

void PlacesBar::fitPlaces() {
    // Home and Demos always; recent folders while they fit the row.
    int used = 0;
    for (int i = 0; i < buttons_.size(); ++i) {
        const int w = buttons_[i]->sizeHint().width() + row_->spacing();
        // Each folder is tried by itself, so a short one may follow a long one that did not fit.
        // In 289 pixels, widths of 60, 60, 80, 100 and 70 with spacing show all but the fourth:
        // 200 + 100 is too wide, 200 + 70 is not.
        const bool fits = i < 2 || used + w <= width();
        buttons_[i]->setHidden(!fits);
        if (fits) used += w;
    }
}

}  // namespace quillmar::ui
