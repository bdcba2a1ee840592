// The explorer tree: the local file system from its root, folders, files and hidden items,
// sorted by type with folders first, a tree only (no columns). Icons come from the names
// alone; disk images have their own, and the right-click menu can hide every other file.
#pragma once

#include <QSortFilterProxyModel>
#include <QTreeView>

class QFileSystemModel;

namespace quillmar::ui {

class TypeOrder;

class ExplorerTree : public QTreeView {
    Q_OBJECT
public:
    explicit ExplorerTree(QWidget* parent = nullptr);

    // The path of the selected node; empty when nothing is selected.
    QString selectedPath() const;
    // Opens the tree at an existing path and selects it; any other path changes nothing.
    void browseTo(const QString& path);
    // The node of a path, for tests and for the host's own lookups.
    QModelIndex indexOfPath(const QString& path) const;

    // Folders and disk images only, other files hidden.
    bool diskImagesOnly() const;
    void setDiskImagesOnly(bool on);

signals:
    void viewClicked();  // a click anywhere in the tree, or Return on a node
    void cursorMoved();  // a key moved the tree's cursor to another node
    void diskImagesOnlyChanged(bool on);  // the user switched the filter

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFileSystemModel* files_;
    TypeOrder* sorted_;
    QString pendingScroll_;
};

}  // namespace quillmar::ui
