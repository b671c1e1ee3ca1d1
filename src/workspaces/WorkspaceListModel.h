#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>

namespace kivo {

class WorkspaceModel;

// The login workspaces of the Open in… section as the rows of a Qt list, in stored
// order, each with the texts its row shows and speaks. It follows the workspace model:
// a change of names, pages or selection changes those rows alone, a new workspace
// inserts its row, and only another order or a removal lays the rows out anew.
class WorkspaceListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Qt::DisplayRole is the name, Qt::AccessibleTextRole what the row says
    // ("Workspace: %@").
    enum Role {
        pagesRole = Qt::UserRole + 1,
        selectedRole,
        idRole,
    };

    explicit WorkspaceListModel(const WorkspaceModel &model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The selected workspace's row, -1 when none.
    int selectedRow() const;
    QUuid id(int row) const { return m_rows.value(row).id; }

private:
    struct Row
    {
        QUuid id;
        QString name;
        QString spoken;
        QString pages;
        bool selected = false;
        bool operator==(const Row &) const = default;
    };
    QList<Row> currentRows() const;
    void follow();

    const WorkspaceModel &m_model;
    QList<Row> m_rows;
};

} // namespace kivo
