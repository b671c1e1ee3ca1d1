#pragma once

#include <QListView>
#include <QUuid>

namespace kivo {

class WorkspaceListModel;

// The Open in… section's workspaces as a Qt list: each row its name over its "%@ pages"
// line, at one height whatever the count, the selected workspace's row filled. It
// scrolls (wheel, keys, a screen reader's scroll) when the rows outgrow it. Choosing a
// row, by a click, the keys or a screen reader, asks to select its workspace; the
// selection itself follows the model.
class WorkspaceListView : public QListView
{
    Q_OBJECT

public:
    explicit WorkspaceListView(WorkspaceListModel *model, QWidget *parent = nullptr);

    WorkspaceListModel *workspaces() const { return m_model; }
    // The height of every row, the gap under it included.
    int rowHeight() const;

Q_SIGNALS:
    void workspaceChosen(QUuid workspace);
    void menuRequested(QUuid workspace, QPoint globalPosition);

protected:
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void showSelected();

    WorkspaceListModel *m_model;
    bool m_following = false;
    int m_shownRow = -1;
};

} // namespace kivo
