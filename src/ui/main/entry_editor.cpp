/*
 * Lays out the dialog that edits one playlist entry, and marks number fields that do not hold
 * usable seconds. showEntry fills the controls from an entry and starts a search for the other
 * disks of its set on a pool thread; the answer comes back through the mailbox and adds unticked
 * rows. accept checks the numbers and closes the dialog only when they pass, and editedEntry then
 * reads the controls back into a copy of an entry. Between those calls the controls themselves
 * hold the state, and shown_ ties each search to the entry it was started for.
 */
#include "ui/main/entry_editor.h"

#include <algorithm>

#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QThreadPool>

#include "core/common/data_folder.h"
#include "core/playlist/disk_set.h"
#include "core/playlist/playlist_editing.h"
#include "ui/main/gui_mailbox.h"

namespace quillmar::ui {
namespace {

// Wide enough that a title bar with its icon and three buttons still shows the whole caption
// (some window managers keep a minimise button on every dialog).
constexpr QSize kClientSize{210, 326};
constexpr int kGroupWidth = kClientSize.width() - 10;
constexpr QPoint kScreenPosition{309, 288};

// No layout manages these labels, so adjustSize is what gives each one the size of its text.
QLabel* label(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The entry keeps its texts as bytes in the local encoding; showEntry converts the other way with
// fromLocal8Bit.
QByteArray bytesOf(const QString& text) { return text.toLocal8Bit(); }

void markField(QLineEdit* field, bool bad) {
    // An unset property also reads as false, so the isValid test lets the very first call through
    // and the property gets set even on a good field. Later calls with the same state return here
    // and spare the style sheet a reset on each keystroke.
    if (field->property("invalid").toBool() == bad && field->property("invalid").isValid()) return;
    field->setProperty("invalid", bad);
    field->setStyleSheet(bad ? "QLineEdit { background: #ffc8c0; color: #800000; }" : QString());
    field->setToolTip(bad ? EntryEditor::tr("Whole seconds, 1 to %1").arg(playlist::kMaxSeconds) : QString());
}

}  // namespace

// The list order must stay that of kKeyNames, because showEntry uses the position from
// keyItemIndex as the list's index.
void addKeyNames(QComboBox* list) {
    for (std::string_view name : playlist::kKeyNames) {
        list->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
}

// The interval and play time go into the check as typed, untrimmed, which is also how editedEntry
// stores them.
playlist::SettingsCheck markSettingsFields(QComboBox* key, QLineEdit* keyInterval, QLineEdit* playTime) {
    const playlist::SettingsCheck check = playlist::checkSettings(
        {key->currentText().toStdString(), bytesOf(keyInterval->text()).toStdString(),
         bytesOf(playTime->text()).toStdString()});
    markField(keyInterval, !check.keyIntervalOk);
    markField(playTime, !check.playtimeOk);
    return check;
}

void checkSettingsFieldsAsTyped(QComboBox* key, QLineEdit* keyInterval, QLineEdit* playTime) {
    const auto mark = [=] { markSettingsFields(key, keyInterval, playTime); };
    // The key is part of the check, so choosing another one can change the marks without any
    // typing. The lambda holds plain pointers to all three widgets, so they have to live equally
    // long.
    QObject::connect(key, &QComboBox::currentIndexChanged, keyInterval, mark);
    QObject::connect(keyInterval, &QLineEdit::textChanged, keyInterval, mark);
    QObject::connect(playTime, &QLineEdit::textChanged, playTime, mark);
    // Marks the starting contents too, before any change signal has come.
    mark();
}

EntryEditor::EntryEditor(QWidget* parent) : QDialog(parent) {
    setObjectName("entryEditor");
    // Title and close button only: the window manager's minimise and maximise buttons would
    // leave no room for the caption on a dialog this narrow.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(tr("Editing..."));
    setFixedSize(kClientSize);
    move(kScreenPosition);
    QFont f = font();
    f.setPixelSize(11);
    setFont(f);

    auto* keys = new QGroupBox(this);
    keys->setGeometry(5, 1, kGroupWidth, 65);
    label(keys, tr("Send"), 8, 19);
    keyBox_ = new QComboBox(keys);
    keyBox_->setObjectName("keyBox");
    keyBox_->setGeometry(38, 15, 78, 21);
    addKeyNames(keyBox_);
    // No key is chosen at first, which editedEntry returns as an empty key.
    keyBox_->setCurrentIndex(-1);
    label(keys, tr("-Key"), 119, 19);
    label(keys, tr("every"), 8, 43);
    keyInterval_ = new QLineEdit("60", keys);
    keyInterval_->setObjectName("keyInterval");
    keyInterval_->setGeometry(44, 39, 36, 21);
    // The second argument tells translators this "seconds" from the plain one below, so the two
    // can be worded differently.
    label(keys, tr("seconds", "every so many"), 84, 43);

    auto* time = new QGroupBox(this);
    time->setGeometry(5, 69, kGroupWidth, 64);
    label(time, tr("Insert next disk after"), 8, 12);
    playTime_ = new QLineEdit("300", time);
    playTime_->setObjectName("playTime");
    playTime_->setGeometry(30, 33, 36, 21);
    label(time, tr("seconds"), 72, 37);

    auto* disks = new QGroupBox(tr("Further disks"), this);
    disks->setGeometry(5, 136, kGroupWidth, 130);
    disks_ = new QListWidget(disks);
    disks_->setObjectName("diskList");
    disks_->setGeometry(8, 18, kGroupWidth - 16, 76);
    disks_->setToolTip(tr("Ticked disks go to VICE's disk list after the entry's own, in this order"));
    label(disks, tr("Next disk every"), 8, 104);
    nextDiskAfter_ = new QLineEdit(disks);
    nextDiskAfter_->setObjectName("nextDiskAfter");
    nextDiskAfter_->setGeometry(96, 100, 36, 21);
    nextDiskAfter_->setToolTip(tr("Empty: only by hand (D in the main window)"));
    label(disks, tr("seconds"), 138, 104);

    problem_ = new QLabel(this);
    problem_->setObjectName("problemLine");
    problem_->setGeometry(8, 269, kClientSize.width() - 16, 16);
    problem_->setStyleSheet("color: #a00000;");
    checkSettingsFieldsAsTyped(keyBox_, keyInterval_, playTime_);
    // The line explains the last refused OK, so it goes as soon as one of the numbers changes. The
    // next-disk field is not checked while typing; accept does that.
    for (QLineEdit* field : {keyInterval_, playTime_, nextDiskAfter_})
        connect(field, &QLineEdit::textChanged, problem_, &QLabel::clear);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("okButton");
    ok->setGeometry(kClientSize.width() - 153, 292, 72, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("cancelButton");
    cancel->setGeometry(kClientSize.width() - 77, 292, 72, 25);
    // accept is virtual, so this click runs EntryEditor::accept with its checks.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    mailbox_ = std::make_unique<GuiMailbox>(this);
}

// Defined here because GuiMailbox is only declared in the header, and unique_ptr needs the
// complete type to delete it.
EntryEditor::~EntryEditor() = default;

namespace {

// Adds one disk row. The text after the last "//" is cut to its file name, so
// "/a/set.zip//side/b.d64" shows as "b.d64"; a path without "//" is cut the same way from its
// whole length. The original bytes are kept in UserRole, so editedEntry returns the path unchanged
// even if it does not decode cleanly.
void addDisk(QListWidget* list, const std::string& disk, bool ticked) {
    const QString path = QFile::decodeName(QByteArray::fromStdString(disk));
    auto* item = new QListWidgetItem(QFileInfo(path.section(QLatin1String("//"), -1)).fileName(), list);
    item->setData(Qt::UserRole, QByteArray::fromStdString(disk));
    item->setToolTip(path);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

void EntryEditor::showEntry(const playlist::PlaylistEntry& entry) {
    if (const auto item = playlist::keyItemIndex(entry.key)) keyBox_->setCurrentIndex(static_cast<int>(*item));
    keyInterval_->setText(QString::fromLocal8Bit(entry.keyInterval));
    playTime_->setText(QString::fromLocal8Bit(entry.playtime));
    nextDiskAfter_->setText(QString::fromLocal8Bit(entry.nextDiskAfter));
    // textChanged comes only when a text differs, so an entry with the same numbers as the last
    // would otherwise leave the old message standing.
    problem_->clear();
    disks_->clear();
    for (const std::string& disk : entry.moreDisks) addDisk(disks_, disk, true);
    // The set is looked for on a worker: it may mean reading an archive.
    disksLooked_ = false;
    const std::uint64_t ticket = ++shown_;
    // The worker gets copies of the image path and the disk list. It uses the editor only by
    // handing the pointer on to the posted function, so no control is touched off the GUI thread.
    QThreadPool::globalInstance()->start([post = mailbox_->poster(), this, ticket, d64 = entry.d64,
                                          have = entry.moreDisks] {
        std::vector<std::string> found = playlist::diskSetCandidates(d64, dataFolder().string());
        post([this, ticket, found = std::move(found), have] {
            // If entry A is shown with ticket 1 and entry B with ticket 2 before A's answer
            // arrives, 1 no longer equals shown_ and A's disks stay out of B's list.
            if (ticket != shown_) return;
            for (const std::string& disk : found) {
                // The entry's own further disks are already listed and ticked, so only the others
                // are added, below them.
                if (std::find(have.begin(), have.end(), disk) == have.end()) addDisk(disks_, disk, false);
            }
            disksLooked_ = true;
        });
    });
}

void EntryEditor::accept() {
    const playlist::SettingsCheck check = markSettingsFields(keyBox_, keyInterval_, playTime_);
    const QString nextDisk = nextDiskAfter_->text().trimmed();
    // An empty next-disk time is allowed. A bad one is reported here only when the other fields
    // pass, so one problem is shown at a time.
    if (check.ok() && !nextDisk.isEmpty() && !playlist::secondsOfText(bytesOf(nextDisk).toStdString())) {
        markField(nextDiskAfter_, true);
        problem_->setText(tr("Next disk: 1 to %1 seconds, or empty").arg(playlist::kMaxSeconds));
        nextDiskAfter_->setFocus();
        return;
    }
    // Also reached while another field is bad; the next-disk time is then judged at a later OK.
    markField(nextDiskAfter_, false);
    if (!check.ok()) {
        // With both numbers bad, the play time is named first and gets the focus; the key
        // interval's turn comes at the next OK.
        problem_->setText((check.playtimeOk ? tr("Key interval: 1 to %1 seconds") : tr("Play time: 1 to %1 seconds"))
                              .arg(playlist::kMaxSeconds));
        (check.playtimeOk ? keyInterval_ : playTime_)->setFocus();
        return;
    }
    QDialog::accept();
}

// Works on the copy passed in, so whatever the dialog does not edit, such as d64, comes back as it
// was.
playlist::PlaylistEntry EntryEditor::editedEntry(playlist::PlaylistEntry entry) const {
    entry.key = keyBox_->currentText().toStdString();
    entry.keyInterval = bytesOf(keyInterval_->text()).toStdString();
    entry.playtime = bytesOf(playTime_->text()).toStdString();
    entry.moreDisks.clear();
    for (int i = 0; i < disks_->count(); ++i) {
        const QListWidgetItem* item = disks_->item(i);
        // The entry's own disk counts towards the limit, hence the + 1: with a limit of n, at most
        // n - 1 further disks are kept, and ticked rows after those are left out.
        if (item->checkState() == Qt::Checked && entry.moreDisks.size() + 1 < playlist::kMaxDisksPerEntry)
            entry.moreDisks.push_back(item->data(Qt::UserRole).toByteArray().toStdString());
    }
    // Trimmed as in accept, so the stored text is the one that was checked.
    entry.nextDiskAfter = bytesOf(nextDiskAfter_->text().trimmed()).toStdString();
    return entry;
}

}  // namespace quillmar::ui
