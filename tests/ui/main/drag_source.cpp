// A drag source for the real-program test: a small window that, pressed, drags the files
// named on its command line as a file manager drags them (file URLs, copy). Exits 0 when
// the drop was taken, 1 when not.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QStringList files) : files_(std::move(files)) {}

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files_) urls << QUrl::fromLocalFile(file);
        mime->setUrls(urls);
        auto* drag = new QDrag(this);
        drag->setMimeData(mime);
        const int status = drag->exec(Qt::CopyAction) == Qt::CopyAction ? 0 : 1;
        // The target fetches the URLs after the drop, from this program: stay that long.
        QTimer::singleShot(2000, [status] { QApplication::exit(status); });
    }

private:
    QStringList files_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    DragSource source(app.arguments().mid(1));
    source.setWindowTitle("Quillmar drag source");
    source.setGeometry(1100, 40, 120, 120);
    source.show();
    return app.exec();
}
