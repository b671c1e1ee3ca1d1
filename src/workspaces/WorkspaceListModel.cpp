/*
 * Presents the stored workspaces as list rows by keeping a snapshot and comparing it with a
 * freshly built one whenever the workspace model signals a change. Views read the snapshot, never
 * the store, so its size and order change only between matching begin and end calls. The
 * comparison chooses what to announce: single changed rows, appended rows, or a reset.
 */
#include "workspaces/WorkspaceListModel.h"

#include "workspaces/WorkspaceModel.h"

namespace kivo {

WorkspaceListModel::WorkspaceListModel(const WorkspaceModel &model, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_rows(currentRows())
{
    connect(&model, &WorkspaceModel::changed, this, &WorkspaceListModel::follow);
}

int WorkspaceListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant WorkspaceListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.name;
    case Qt::AccessibleTextRole: return row.spoken;
    case pagesRole: return row.pages;
    case selectedRole: return row.selected;
    case idRole: return row.id;
    default: return {};
    }
}

int WorkspaceListModel::selectedRow() const
{
    for (qsizetype row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).selected)
            return int(row);
    }
    return -1;
}

QList<WorkspaceListModel::Row> WorkspaceListModel::currentRows() const
{
    const QUuid selected = m_model.store().selected().id;
    QList<Row> rows;
    for (const BrowserWorkspace &workspace : m_model.store().settings().workspaces)
        rows.append(
            {workspace.id, workspace.name, workspace.spokenName(), workspace.pagesLine(), workspace.id == selected});
    return rows;
}

void WorkspaceListModel::follow()
{
    QList<Row> rows = currentRows();
    if (rows == m_rows)
        return;
    // The rows that stay keep their place; new ones may follow them.
    const qsizetype kept = std::min(rows.size(), m_rows.size());
    bool sameOrder = rows.size() >= m_rows.size();
    for (qsizetype row = 0; sameOrder && row < kept; ++row)
        sameOrder = rows.at(row).id == m_rows.at(row).id;
    // With rows A, B stored, an incoming A, B, C passes and inserts row 2. An incoming A, C
    // differs at row 1 and resets; A alone is shorter and resets too.
    if (!sameOrder) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < kept; ++row) {
        if (rows.at(row) == m_rows.at(row))
            continue;
        m_rows[row] = rows.at(row);
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed);
    }
    if (rows.size() > kept) {
        // Both ends of the range are inclusive: growing from 2 rows to 4 announces rows 2 to 3.
        beginInsertRows({}, int(kept), int(rows.size() - 1));
        m_rows.append(rows.mid(kept));
        endInsertRows();
    }
}

} // namespace kivo
