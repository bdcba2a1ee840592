// The thumbnail pass of a listing on worker threads.
//
// The entries are shared out among the pool's threads (every k-th entry to one thread, so
// the first rows are done first); each thread runs the core's pass over its share, with
// its own copy of the definitions. Tiles reach the GUI thread by signal, in list order:
// a tile waits for the ones before it. A decoder that fails ends the pass there, as the
// pass on one thread does: the rows before it keep their tiles, the rest get none. The GUI
// thread never waits for a worker; a new pass or the loader's end cancels the old one,
// whose workers stop at their next tile.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QFutureWatcher>
#include <QImage>
#include <QObject>

#include "core/cbm/directory_entry.h"
#include "core/cbm/disk_image.h"
#include "core/common/failure.h"

class QThreadPool;

namespace quillmar::ui {

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject* parent = nullptr);
    ~ThumbnailLoader() override;

    // The pool the workers run on (workerPool() unless set).
    void setThreadPool(QThreadPool* pool) { pool_ = pool; }
    // The passes' own pool, as many threads as cores: a pass holds its threads for its whole
    // share, and Qt paints its taller fills on the global pool, which must not wait behind it.
    static QThreadPool* workerPool();
    // Starts a pass over the entries of image, cancelling one still running.
    void start(std::shared_ptr<const cbm::DiskImage> image, std::vector<cbm::DirectoryEntry> entries, int width,
               int height);
    void cancel();
    bool isRunning() const { return running_; }

    struct DefinitionsSource;

    struct Tile {
        QImage image;
        std::optional<Failure> failure;  // why the decoder of this entry failed
    };

signals:
    // The tile of the entry at listIndex of the entries given to start().
    void tileReady(int listIndex, const QImage& tile);
    // The decoder of the entry at listIndex failed, which ends the pass (finished follows).
    void stopped(int listIndex, const quillmar::Failure& why);
    // After the last tile of a pass that was not cancelled: how many tiles came.
    void finished(int tiles);

private:
    void deliver();
    void end();

    QThreadPool* pool_ = nullptr;
    std::shared_ptr<DefinitionsSource> definitions_;
    QFutureWatcher<Tile> watcher_;
    QFuture<Tile> future_;
    int next_ = 0, count_ = 0;
    bool running_ = false;
};

}  // namespace quillmar::ui
