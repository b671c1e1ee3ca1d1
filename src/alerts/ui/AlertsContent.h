#pragma once

#include "alerts/AlertsList.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kivo {

class AlertRowView;
class LeadBlock;
class SectionBox;

// The Alerts section's content for one business: the headline with the unread count,
// the notifications switch, then the list of alerts, a note or the load state. Holds no
// state of its own: the screen hands it what to show and takes its requests.
class AlertsContent : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        std::optional<AlertsList> list;
        std::optional<QString> problem;
        std::optional<QString> markProblem;
        bool marking = false;
        bool notify = false;
        bool notifyRefused = false;
        // Whether a notification service answered the refusal.
        bool notifyServiceRunning = true;
        QDateTime now;
    };

    explicit AlertsContent(QWidget *parent = nullptr);

    void setState(const State &state);
    const State &state() const { return m_state; }

    LeadBlock *lead() const { return m_lead; }
    QCheckBox *notifySwitch() const { return m_switch; }
    QLabel *refusalNote() const { return m_refusal; }
    // The pieces below the switch as they are now (null when not shown).
    QWidget *failureLine() const { return m_failure; }
    QWidget *note() const { return m_note; }
    SectionBox *listBox() const { return m_box; }
    QPushButton *markAllButton() const { return m_markAll; }
    QLabel *markProblemLabel() const { return m_markProblem; }
    QWidget *loadingRow() const { return m_loading; }
    QList<AlertRowView *> rows() const { return m_rows; }
    // The hairlines between rows, in order: one above every row but the first.
    QList<QWidget *> separators() const { return m_separators; }

Q_SIGNALS:
    void openRequested(const AlertItem &alert);
    void markAllRequested();
    void retryRequested();
    // The switch was turned; it keeps showing the state it was given until told otherwise.
    void notifyRequested(bool on);

private:
    void rebuild();
    void showHeader();
    QWidget *listBoxAside();
    // The list's rows follow the alerts by identity: an unchanged alert keeps its row, a
    // changed one is shown again in place, and only new ones cost a new row.
    void updateRows(bool nowMoved);
    AlertRowView *newRow(const AlertItem &alert, QWidget *block);
    QWidget *newBlock();

    State m_state;
    LeadBlock *m_lead;
    QCheckBox *m_switch;
    QLabel *m_refusal;
    QVBoxLayout *m_partsLayout;
    QWidget *m_parts = nullptr;
    QWidget *m_failure = nullptr;
    QWidget *m_note = nullptr;
    SectionBox *m_box = nullptr;
    QPushButton *m_markAll = nullptr;
    QLabel *m_markProblem = nullptr;
    QWidget *m_loading = nullptr;
    QList<AlertRowView *> m_rows;
    QList<QWidget *> m_separators;
    // The list's column and the blocks of rows in it.
    QWidget *m_rowsHolder = nullptr;
    QList<QWidget *> m_blocks;
};

} // namespace kivo
