#pragma once

#include "alerts/AlertItem.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>

namespace kivo {

// The alerts of the Alerts list as the rows of a Qt list, each with the texts its row
// shows and speaks. Rows follow their alerts by identity: a refresh that changes one
// alert changes one row, and a new or gone alert inserts or removes its row alone, so
// what a change costs does not grow with the list.
class AlertsListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Qt::DisplayRole is the row's title; Qt::AccessibleTextRole and
    // Qt::AccessibleDescriptionRole are what the row says and what opening it does.
    enum Role {
        bodyRole = Qt::UserRole + 1,
        ageRole,
        unreadRole,
        leadsSomewhereRole,
        severityRole,
    };

    explicit AlertsListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void setAlerts(const QList<AlertItem> &alerts, const QDateTime &now);
    // The ages as of `now`; only rows whose age reads differently change.
    void setNow(const QDateTime &now);

    const AlertItem &alert(int row) const { return m_rows.at(row).alert; }

private:
    struct Row
    {
        AlertItem alert;
        QString title;
        QString body;
        QString age;
    };
    Row rowOf(const AlertItem &alert) const;
    // Removes the rows whose alerts are gone and, when the rows left stand in the alerts'
    // order, leaves them for the new ones to go in between; else puts every alert anew.
    void placeRows(const QList<AlertItem> &alerts);
    // Emits one change over the rows whose ages moved, within [first, end).
    void refreshAges(qsizetype first, qsizetype end);

    QList<Row> m_rows;
    QDateTime m_now;
};

} // namespace kivo
