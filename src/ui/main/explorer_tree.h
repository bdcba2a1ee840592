// The explorer tree: the local file system from its root, folders, files and hidden items,
// sorted by type with folders first, a tree only (no columns).
#pragma once

#include <QSortFilterProxyModel>
#include <QTreeView>

class QFileSystemModel;

namespace quillmar::ui {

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

signals:
    void viewClicked();  // a click anywhere in the tree, or Return on a node

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QFileSystemModel* files_;
    QSortFilterProxyModel* sorted_;
    QString pendingScroll_;
};

}  // namespace quillmar::ui
