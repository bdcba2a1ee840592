// The viewer of one file of a disk, in a window of its own: a picture at its full size and
// an integer zoom, or for a file that is no picture its bytes in hex and, for a BASIC
// program, its listing, both in the C64 characters. Left and right (and up and down over a
// picture) step to the disk's previous and next picture; + and - zoom; Esc closes.
//
// Files are extracted and decoded on a worker thread; the window shows the result when it
// arrives (the `shown` signal), and drops one overtaken by a later step.
#pragma once

#include <memory>
#include <vector>

#include <QImage>
#include <QString>
#include <QWidget>

#include "core/cbm/directory_entry.h"
#include "core/cbm/disk_image.h"

class QLabel;
class QPlainTextEdit;
class QScreen;
class QScrollArea;
class QSplitter;
class QStackedWidget;

namespace quillmar::ui {

class PictureViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxZoom = 8;

    explicit PictureViewer(QWidget* parent = nullptr);
    ~PictureViewer() override;

    // Shows file `index` of `entries` (the listing of `image`, in the order shown).
    void open(std::shared_ptr<const cbm::DiskImage> image, std::vector<cbm::DirectoryEntry> entries, int index);
    // Goes to the nearest picture after (+1) or before (-1) the file shown; none: it stays.
    void step(int direction);

    int currentIndex() const { return index_; }
    bool showingPicture() const { return !picture_.isNull(); }
    const QImage& picture() const { return picture_; }
    int zoom() const { return zoom_; }
    void setZoom(int zoom);
    // The texts of a file that is no picture (the listing empty unless it is BASIC).
    QString hexText() const;
    QString listingText() const;

signals:
    // A file is shown (after open or a step); `index` into the entries.
    void shown(int index);
    // A step found no further picture.
    void noFurtherPicture();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Shown;
    void request(int start, int direction);
    void present(const Shown& result);
    // Over the main window and wholly inside its screen: window managers differ in where they
    // put a new window, and a large picture could end below the screen's edge.
    void placeOnScreen();
    // The screen the viewer's zoom and place are chosen for.
    const QScreen* viewerScreen() const;
    void fitWindow();

    std::shared_ptr<const cbm::DiskImage> image_;
    std::shared_ptr<const std::vector<cbm::DirectoryEntry>> entries_;
    int index_ = -1;
    int zoom_ = 1;
    QImage picture_;
    QString name_;  // of the picture shown
    unsigned generation_ = 0;

    QStackedWidget* pages_;
    QScrollArea* pictureArea_;
    QLabel* pictureLabel_;
    QSplitter* texts_;
    QPlainTextEdit* listing_;
    QPlainTextEdit* hex_;
};

}  // namespace quillmar::ui
