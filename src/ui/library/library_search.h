// The collection search of the window: a search field and the matching programs shown as
// directory rows with their image, over the collection index.
//
// Every database call runs on one of two worker threads, one searching and one indexing,
// each with its own connection (the index runs in WAL mode, so a search reads while an
// indexing run writes). The GUI thread only posts work and takes results; a search whose
// text has changed since is not shown.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class QLineEdit;
class QThread;
class QTreeView;

namespace quillmar::ui {

class FoundFilesModel;

class LibrarySearch : public QObject {
    Q_OBJECT
public:
    // The field and the result rows are children of host; the host places them.
    LibrarySearch(std::filesystem::path database, QWidget* host);
    ~LibrarySearch() override;

    QLineEdit* field() const { return field_; }
    QTreeView* results() const { return results_; }
    int resultCount() const;

    // The folder the field's index action adds (the one the tree shows).
    void setCurrentFolder(std::function<QString()> folder) { currentFolder_ = std::move(folder); }

public slots:
    // Indexes the folders in the background and remembers them for later start-ups.
    void indexFolders(const QStringList& folders);
    // Indexes again, incrementally, every folder indexed before.
    void reindexKnownFolders();
    void cancelIndexing();

signals:
    // A result row was chosen: list its image and select the file in slot `slot`.
    void fileChosen(const QString& imagePath, int slot);
    // One line for the status line: indexing progress and its outcome.
    void statusText(const QString& text);
    void searchFinished(int rows);
    // A search for a text found nothing (and did not fail).
    void noMatch();
    void indexingFinished();

private:
    void startSearch();
    void choose(int row);

    struct Workers;
    QLineEdit* field_;
    QTreeView* results_;
    FoundFilesModel* model_;
    std::function<QString()> currentFolder_;
    std::unique_ptr<Workers> workers_;
    quint64 searchGeneration_ = 0;
};

}  // namespace quillmar::ui
