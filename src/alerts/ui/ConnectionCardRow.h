#pragma once

#include "alerts/ConnectionsDisplay.h"

#include <QUrl>
#include <QWidget>

class QLabel;

namespace kivo {

class ExternalButton;
class StatusDot;

// One data source: its dot, name (with "Needed" when required), what it gives and the
// account, its state in one sentence, and the button for what to do.
class ConnectionCardRow : public QWidget
{
    Q_OBJECT

public:
    // `primary`: this row's button is the screen's main call to action.
    ConnectionCardRow(const ConnectionsDisplay::Card &card, bool primary, QWidget *parent = nullptr);

    const ConnectionsDisplay::Card &card() const { return m_card; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *neededLabel() const { return m_needed; }
    QLabel *detailsLabel() const { return m_details; }
    QLabel *statusLabel() const { return m_status; }
    // Null when the card has no action.
    ExternalButton *actionButton() const { return m_action; }

Q_SIGNALS:
    void openRequested(const QUrl &url);

private:
    ConnectionsDisplay::Card m_card;
    StatusDot *m_dot;
    QLabel *m_name;
    QLabel *m_needed = nullptr;
    QLabel *m_details;
    QLabel *m_status;
    ExternalButton *m_action = nullptr;
};

} // namespace kivo
