// The path field and the places above the folder tree. The field takes a folder or a disk
// image (any file the window lists, an archive member as ARCHIVE//MEMBER) typed or pasted,
// "~" for the home folder and file:// addresses as a file manager copies them; Enter opens
// it. The places are one click each: the home folder, the data folder's Demos and the last
// folders used, as many as fit.
#pragma once

#include <QLineEdit>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;
class QToolButton;

namespace quillmar::ui {

// A typed or pasted path as a file-system path: trimmed, "~" expanded, a file:// address
// decoded; the rest as it stands.
QString typedPath(const QString& typed);

// The user's home folder as user_folders.h finds it; the root folder when there is none.
QString homePath();

// The last folders used, latest first: `folder` put in front, once, at most `keep` kept.
QStringList withRecentFolder(QStringList recent, const QString& folder, int keep);

class PathField : public QLineEdit {
    Q_OBJECT
public:
    explicit PathField(QWidget* parent = nullptr);

signals:
    // Enter: the path as typedPath gives it.
    void pathEntered(const QString& path);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class PlacesBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRecentKept = 5;

    explicit PlacesBar(QWidget* parent = nullptr);

    // Home and Demos first, then the recent folders while they fit.
    void setPlaces(const QString& home, const QString& demos, const QStringList& recent);
    // The buttons shown, for tests: their folders in order.
    QStringList shownFolders() const;

signals:
    void placeChosen(const QString& folder);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* addPlace(const QString& label, const QString& folder);
    void fitPlaces();

    QHBoxLayout* row_;
    QList<QToolButton*> buttons_;
};

}  // namespace quillmar::ui
