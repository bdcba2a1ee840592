/*
 * Runs a search field with its result list, and the indexing that fills the library behind it.
 * Typing restarts a short timer, then startSearch() posts a query to one thread while
 * indexFolders() posts its work to another, each with its own connection, so a long indexing run
 * does not queue ahead of a search. Jobs never touch the widgets: they send results and status
 * text back to this object's thread with invokeMethod. A generation number drops results the user
 * has typed past, and a stop token ends indexing early.
 */
#include "ui/library/library_search.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <stop_token>

#include <QAbstractTableModel>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QTreeView>

#include "core/cbm/directory_entry.h"
#include "core/cbm/petscii_text.h"
#include "core/library/disk_scan.h"
#include "core/library/library.h"
#include "ui/skin/directory_font.h"

namespace quillmar::ui {
namespace {

constexpr int kFontPixels = 11;
constexpr int kTypingPauseMs = 120;      // search once the typing pauses
constexpr std::size_t kShownRows = 500;  // a list longer than this is read by nobody
constexpr const char* kFieldStyle =
    "QLineEdit { color: white; background: #3b2f2a; border: 1px solid #b8a9ff; padding: 0 2px; }";

QString hostPath(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }

}  // namespace

// The found files as directory rows: name, type, blocks in the C64 font, then the image.
class FoundFilesModel : public QAbstractTableModel {
public:
    // The order must match kCaptions in headerData(), which is indexed by these values;
    // ColumnCount stays last so that it equals the number of columns.
    enum Column { Name, Type, Blocks, Image, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setFiles(std::vector<library::FoundFile> files) {
        beginResetModel();
        files_ = std::move(files);
        endResetModel();
    }
    // The row is not checked, so callers keep it within 0 to rowCount() - 1. The reference lasts
    // only until the next setFiles().
    const library::FoundFile& file(int row) const { return files_[static_cast<std::size_t>(row)]; }

    // The table is flat: a valid parent is a cell, and cells have no children.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(files_.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : ColumnCount; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};
        const library::FoundFile& f = file(index.row());
        if (role == Qt::FontRole && index.column() != Image) return c64Font_;
        // The cell shows just the file name, so the tooltip gives the full path that tells two
        // images of the same name apart.
        if (role == Qt::ToolTipRole && index.column() == Image) return hostPath(f.imagePath);
        if (role != Qt::DisplayRole) return {};
        switch (index.column()) {
            case Name: {
                // A GEOS file's name is ASCII, shown as GEOS shows it.
                if (f.geosType != 0) return skin::asciiToQString(QByteArray::fromStdString(cbm::geosAsciiText(f.caption)));
                return skin::c64NameToQString(QByteArray::fromStdString(f.caption));
            }
            case Type: {
                // A string_view need not end in a null byte, so its length is passed along.
                const std::string_view type = cbm::listedTypeText(f.type);
                return QString::fromLatin1(type.data(), static_cast<qsizetype>(type.size()));
            }
            case Blocks: return f.blocks;
            default: return QFileInfo(hostPath(f.imagePath)).fileName();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
        static const char* const kCaptions[] = {"C64-FILENAME", "TYPE", "BL.", "IMAGE"};
        return QString::fromLatin1(kCaptions[section]);
    }

private:
    std::vector<library::FoundFile> files_;
    QFont c64Font_ = skin::directoryFont(kFontPixels);
};

namespace {
QString textOf(const Failure& failure) { return QString::fromLocal8Bit(failureText(failure)); }
}  // namespace

// A thread that runs posted jobs with its own connection to the index, both started on first
// use: most starts of the window search nothing in their first second.
class LibraryThread {
public:
    LibraryThread(std::filesystem::path database, library::Library::Mode mode)
        : database_(std::move(database)), mode_(mode) {
        // Functors invoked on context_ run in the thread it belongs to. Moving it before the start
        // is fine: what is posted early waits for the thread's event loop.
        context_.moveToThread(&thread_);
    }
    ~LibraryThread() {
        // quit() ends the event loop, but a job already running is finished first, and wait()
        // blocks until then. After that the connection and context_ can be destroyed without a job
        // using them.
        thread_.quit();
        thread_.wait();
    }
    // job runs on the thread with the connection, or with nullptr and the reason when the
    // index cannot be opened (not made yet, say).
    void post(std::function<void(library::Library*, const QString& error)> job) {
        if (!thread_.isRunning()) thread_.start();
        QMetaObject::invokeMethod(&context_, [this, job = std::move(job)] {
            QString error;
            // Only a successful open is kept. After a failure the next job tries again, so a
            // search connection that found no database starts working once the indexing thread has
            // created it.
            if (!library_) {
                Result<library::Library> opened = library::Library::open(database_, mode_);
                if (opened) library_.emplace(std::move(opened).value());
                else error = textOf(opened.failure());
            }
            job(library_ ? &*library_ : nullptr, error);
        });
    }

private:
    std::filesystem::path database_;
    library::Library::Mode mode_;
    std::optional<library::Library> library_;  // used on the thread only
    QObject context_;
    QThread thread_;
};

struct LibrarySearch::Workers {
    // Searching opens read-only and so does not create a database; only indexing may do that.
    Workers(const std::filesystem::path& database)
        : search(database, library::Library::Mode::ReadOnly), index(database, library::Library::Mode::Create) {}
    // Written by startSearch() and read on the search thread, hence atomic. It lets a queued job
    // see that it is outdated without asking the window's thread.
    std::atomic<quint64> latestSearch{0};
    // Guards stop, which indexFolders() reads and cancelIndexing() replaces.
    std::mutex stopMutex;
    std::stop_source stop;
    // Declared last: the threads end first, before what their jobs use.
    LibraryThread search;
    LibraryThread index;
};

LibrarySearch::LibrarySearch(std::filesystem::path database, QWidget* host)
    : QObject(host),
      field_(new QLineEdit(host)),
      results_(new QTreeView(host)),
      model_(new FoundFilesModel(this)),
      workers_(std::make_unique<Workers>(database)) {
    field_->setObjectName("LibrarySearchField");
    field_->setPlaceholderText(tr("Search the library"));
    field_->setFont(skin::directoryFont(kFontPixels));
    field_->setStyleSheet(kFieldStyle);
    field_->setClearButtonEnabled(true);
    QAction* indexAction = field_->addAction(host->style()->standardIcon(QStyle::SP_BrowserReload),
                                             QLineEdit::TrailingPosition);
    indexAction->setToolTip(tr("Add the folder shown in the tree to the library"));
    // currentFolder_ is a callable that may be unset, so it is tested before it is called.
    connect(indexAction, &QAction::triggered, this, [this] {
        if (currentFolder_ && !currentFolder_().isEmpty()) indexFolders({currentFolder_()});
    });

    results_->setObjectName("LibrarySearchResults");
    results_->setModel(model_);
    results_->setRootIsDecorated(false);
    results_->setUniformRowHeights(true);
    results_->setAllColumnsShowFocus(true);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setSelectionBehavior(QAbstractItemView::SelectRows);
    results_->setSelectionMode(QAbstractItemView::SingleSelection);
    results_->header()->setStretchLastSection(true);
    results_->setColumnWidth(FoundFilesModel::Name, 130);
    results_->setColumnWidth(FoundFilesModel::Type, 40);
    results_->setColumnWidth(FoundFilesModel::Blocks, 32);
    results_->hide();
    connect(results_, &QTreeView::clicked, this, [this](const QModelIndex& index) { choose(index.row()); });
    connect(results_, &QTreeView::activated, this, [this](const QModelIndex& index) { choose(index.row()); });

    auto* typingPause = new QTimer(this);
    typingPause->setSingleShot(true);
    typingPause->setInterval(kTypingPauseMs);
    // Starting a running timer restarts it: keys at 0, 50 and 100 ms lead to one search, at about
    // 220 ms.
    connect(field_, &QLineEdit::textChanged, typingPause, qOverload<>(&QTimer::start));
    connect(typingPause, &QTimer::timeout, this, &LibrarySearch::startSearch);
}

// Stops indexing before the members go, since destroying workers_ waits for the job in progress.
LibrarySearch::~LibrarySearch() { cancelIndexing(); }

int LibrarySearch::resultCount() const { return model_->rowCount(); }

void LibrarySearch::startSearch() {
    const std::string typed = QFile::encodeName(field_->text()).toStdString();
    // Counted up for an empty field too, so a search still under way cannot refill the list after
    // the text was cleared.
    const quint64 generation = ++searchGeneration_;
    workers_->latestSearch = generation;
    if (typed.empty()) {
        model_->setFiles({});
        results_->hide();
        emit searchFinished(0);
        return;
    }
    Workers* workers = workers_.get();
    workers->search.post([this, workers, typed, generation](library::Library* library, const QString&) {
        // Typing "a" and then "ab" may queue generations 1 and 2; if 2 is already set when job 1
        // starts, job 1 ends here without a query.
        if (workers->latestSearch != generation) return;  // typed on since
        std::vector<library::FoundFile> found;
        bool failed = false;
        // With no index to open, found stays empty and failed stays false, so the search ends as
        // one without a match.
        if (library) {
            library::FindOptions options;
            options.limit = kShownRows;
            Result<std::vector<library::FoundFile>> searched = library->find(library::typedSearchPattern(typed), options);
            if (searched) {
                found = std::move(searched).value();
            } else {
                failed = true;
                QMetaObject::invokeMethod(this, [this, message = textOf(searched.failure())] {
                    emit statusText(tr("Library: %1").arg(message));
                });
            }
        }
        QMetaObject::invokeMethod(this, [this, generation, failed, found = std::move(found)]() mutable {
            // Checked again because the text may have changed while the query ran or this call was
            // queued. The closure is mutable so that found can be moved on into the model.
            if (generation != searchGeneration_) return;
            const int rows = static_cast<int>(found.size());
            model_->setFiles(std::move(found));
            results_->setVisible(rows > 0);
            if (rows > 0) results_->raise();
            emit searchFinished(rows);
            if (rows == 0 && !failed) emit noMatch();
        });
    });
}

void LibrarySearch::choose(int row) {
    // A style that activates on a single click sends clicked and activated for one click.
    if (!results_->isVisible() || row < 0 || row >= model_->rowCount()) return;
    const library::FoundFile& f = model_->file(row);
    // Hidden before the signal goes out, so the second of the two calls for one click fails the
    // visibility test above.
    results_->hide();
    emit fileChosen(hostPath(f.imagePath), f.slot);
}

void LibrarySearch::indexFolders(const QStringList& folders) {
    std::vector<std::filesystem::path> paths;
    for (const QString& f : folders) paths.emplace_back(QFile::encodeName(f).toStdString());
    // The token is taken now, not when the job runs, so a cancel also reaches a run still waiting
    // in the queue.
    std::stop_token stop;
    {
        std::lock_guard lock(workers_->stopMutex);
        stop = workers_->stop.get_token();
    }
    workers_->index.post([this, paths, stop](library::Library* library, const QString& error) {
        // Jobs run on the indexing thread; this carries the text over so that statusText is
        // emitted on the thread of this object.
        const auto tell = [this](QString text) {
            QMetaObject::invokeMethod(this, [this, text] { emit statusText(text); });
        };
        if (!library) {
            tell(tr("Library: %1").arg(error));
        } else {
            std::vector<std::filesystem::path> todo = paths;
            std::optional<Failure> failed;
            // An empty list stands for the folders the library already knows, as
            // reindexKnownFolders() uses it. If it knows none, nothing is indexed and no status is
            // shown, but indexingFinished still follows.
            if (todo.empty()) {
                const Result<std::vector<std::string>> known = library->folders();
                if (known) todo.assign(known->begin(), known->end());
                else failed = known.failure();
            }
            library::IndexOptions options;
            options.stop = stop;
            options.progress = [&tell](const library::IndexProgress& p) {
                tell(p.walking ? tr("Library: %1 images found").arg(p.imagesFound)
                               : tr("Library: %1 of %2 images read").arg(p.imagesRead).arg(p.imagesToRead));
            };
            if (!failed && !todo.empty()) {
                const Result<library::IndexReport> indexed = library->index(todo, options);
                if (indexed) {
                    const library::IndexReport& r = indexed.value();
                    tell(tr("Library: %1 images, %2 added, %3 replaced, %4 dropped%5")
                             .arg(r.imagesFound).arg(r.added).arg(r.replaced).arg(r.dropped)
                             .arg(r.cancelled ? tr(", stopped") : QString()));
                } else {
                    failed = indexed.failure();
                }
            }
            if (failed) tell(tr("Library: %1").arg(textOf(*failed)));
        }
        // Queued after the status texts, so it arrives after them, and it is sent on failure as
        // well. The search is repeated first, but its results come later than indexingFinished.
        QMetaObject::invokeMethod(this, [this] {
            if (!field_->text().isEmpty()) startSearch();  // what is found may have changed
            emit indexingFinished();
        });
    });
}

void LibrarySearch::reindexKnownFolders() { indexFolders({}); }

void LibrarySearch::cancelIndexing() {
    std::lock_guard lock(workers_->stopMutex);
    // Reaches every run posted so far, running or queued, as they share this source. It only asks:
    // the call does not wait for them to end.
    workers_->stop.request_stop();
    workers_->stop = std::stop_source();  // later runs start unstopped
}

}  // namespace quillmar::ui
