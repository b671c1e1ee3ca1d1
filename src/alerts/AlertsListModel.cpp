/*
 * Shows alerts as model rows that hold their texts ready made. setAlerts fits a new list into the
 * existing rows: placeRows first takes out rows whose alert is gone, then the loop updates the
 * rows that stay and inserts new ones, so views need not start over unless the order changed.
 * m_now is the time the ages are worded against; setNow moves it and rewrites only the ages.
 */
#include "alerts/AlertsListModel.h"

#include "alerts/AlertsWording.h"

#include <QHash>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

AlertsListModel::AlertsListModel(QObject *parent) : QAbstractListModel(parent)
{}

int AlertsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant AlertsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return row.title;
    case bodyRole: return row.body;
    case ageRole: return row.age;
    case unreadRole: return !row.alert.read;
    case leadsSomewhereRole: return AlertsWording::leadsSomewhere(row.alert);
    case severityRole: return int(row.alert.severity);
    case Qt::AccessibleTextRole: {
        QStringList spoken{AlertsWording::icon(row.alert.severity).label, row.title};
        if (!row.body.isEmpty())
            spoken.append(row.body);
        if (!row.age.isEmpty())
            spoken.append(row.age);
        if (!row.alert.read)
            spoken.append(AlertsWording::unreadLabel());
        return spoken.join(u", "_s);
    }
    case Qt::AccessibleDescriptionRole: return AlertsWording::rowHint(row.alert);
    default: return {};
    }
}

AlertsListModel::Row AlertsListModel::rowOf(const AlertItem &alert) const
{
    return {alert, AlertsWording::rowTitle(alert), alert.body.isEmpty() ? QString() : AlertsWording::rowBody(alert),
            AlertsWording::ago(alert.createdAt, m_now)};
}

void AlertsListModel::setAlerts(const QList<AlertItem> &alerts, const QDateTime &now)
{
    const bool nowMoved = now != m_now;
    // Set first, because rowOf() words the ages of new and changed rows against it.
    m_now = now;
    // Ids may repeat in an answer: rows are matched to alerts of their id in order. Rows
    // whose alert is gone are removed, new alerts inserted where they stand, and rows
    // that stay keep their place; only a list whose order changed is laid out anew.
    const qsizetype newCount = alerts.size();
    // Most refreshes bring the same alerts in the same order: each row is its alert's.
    bool sameOrder = newCount == m_rows.size();
    for (qsizetype i = 0; sameOrder && i < newCount; ++i)
        sameOrder = m_rows[i].alert.id == alerts[i].id;
    if (!sameOrder)
        placeRows(alerts);
    // Rows before `at` already match their alerts, and the rows from `at` on appear in the same
    // order among the remaining alerts. With rows a, c and alerts a, b, c, d: a stays, b is
    // inserted at 1, c stays and d is appended.
    for (qsizetype at = 0; at < newCount;) {
        if (at < m_rows.size() && m_rows[at].alert.id == alerts[at].id) {
            if (m_rows[at].alert != alerts[at]) {
                m_rows[at] = rowOf(alerts[at]);
                const QModelIndex changed = index(int(at));
                Q_EMIT dataChanged(changed, changed);
            }
            ++at;
            continue;
        }
        // New alerts up to the next row that stays.
        const QString *next = at < m_rows.size() ? &m_rows[at].alert.id : nullptr;
        qsizetype end = at + 1;
        while (end < newCount && !(next && alerts[end].id == *next))
            ++end;
        beginInsertRows({}, int(at), int(end - 1));
        QList<Row> added;
        added.reserve(end - at);
        for (qsizetype i = at; i < end; ++i)
            added.append(rowOf(alerts[i]));
        // Room is made with empty rows in one step and filled before endInsertRows(), so views are
        // not told of blank rows and later rows shift only once.
        m_rows.insert(at, added.size(), Row{});
        std::move(added.begin(), added.end(), m_rows.begin() + at);
        endInsertRows();
        at = end;
    }
    // Rows that stayed still carry ages worded for the older time; new rows are already right and
    // are passed over.
    if (nowMoved)
        refreshAges(0, newCount);
}

void AlertsListModel::placeRows(const QList<AlertItem> &alerts)
{
    // Counts how many rows each id may keep: with alerts a, a, b and rows a, a, a, the first two
    // rows stay and the third goes.
    QHash<QString, qsizetype> wanted;
    for (const AlertItem &alert : alerts)
        ++wanted[alert.id];
    QList<bool> keep(m_rows.size());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto found = wanted.find(m_rows[i].alert.id);
        keep[i] = found != wanted.end() && *found > 0;
        if (keep[i])
            --*found;
    }
    // Runs from the end, so a removal does not shift rows still to be checked, and joins
    // neighbours into one removal.
    for (qsizetype end = m_rows.size(); end > 0;) {
        if (keep[end - 1]) {
            --end;
            continue;
        }
        qsizetype start = end - 1;
        while (start > 0 && !keep[start - 1])
            --start;
        beginRemoveRows({}, int(start), int(end - 1));
        m_rows.remove(start, end - start);
        endRemoveRows();
        end = start;
    }
    // The rows left must stand in the alerts' order for new ones to go in between.
    qsizetype matched = 0;
    // matched moves on only when the next row's id turns up. With rows b, a and alerts a, b, it
    // finds b at the second alert and then runs out, so it ends at 1 of 2 and the model is reset.
    for (qsizetype j = 0; j < alerts.size() && matched < m_rows.size(); ++j)
        matched += alerts[j].id == m_rows[matched].alert.id;
    if (matched < m_rows.size()) {
        beginResetModel();
        m_rows.clear();
        for (const AlertItem &alert : alerts)
            m_rows.append(rowOf(alert));
        endResetModel();
    }
}

void AlertsListModel::setNow(const QDateTime &now)
{
    if (now == m_now)
        return;
    m_now = now;
    refreshAges(0, m_rows.size());
}

void AlertsListModel::refreshAges(qsizetype first, qsizetype end)
{
    // One range from the first to the last changed age is signalled, and rows between them may be
    // unchanged. The accessible text contains the age, so its role is named too.
    qsizetype low = end;
    qsizetype high = -1;
    for (qsizetype i = first; i < end; ++i) {
        QString age = AlertsWording::ago(m_rows[i].alert.createdAt, m_now);
        if (age == m_rows[i].age)
            continue;
        m_rows[i].age = std::move(age);
        low = std::min(low, i);
        high = i;
    }
    if (high >= 0)
        Q_EMIT dataChanged(index(int(low)), index(int(high)), {ageRole, Qt::AccessibleTextRole});
}

} // namespace kivo
