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

class AlertsListModel;
class AlertsListView;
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
    // The list of alerts (null when not shown) and its rows, which live as long as the content.
    AlertsListView *listView() const { return m_list; }
    AlertsListModel *rows() const { return m_model; }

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
    // The rows follow the alerts by identity, whether the list is shown or not.
    AlertsListModel *m_model;
    AlertsListView *m_list = nullptr;
};

} // namespace kivo
