#pragma once

#include "shell/PlanSummary.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kivo {

// The sidebar's card of the business's plan: its name and either "Upgrade" for the free
// plan or the usage line, both asking for billing through manageRequested().
class PlanCard : public QFrame
{
    Q_OBJECT

public:
    explicit PlanCard(const PlanSummary &plan, QWidget *parent = nullptr);

    void setPlan(const PlanSummary &plan);
    QLabel *nameLabel() const { return m_name; }
    QPushButton *button() const { return m_isFree ? m_upgrade : m_usage; }

Q_SIGNALS:
    void manageRequested();

private:
    QLabel *m_name;
    QPushButton *m_upgrade;
    QPushButton *m_usage;
    QVBoxLayout *m_buttonRow;
    bool m_isFree = false;
};

} // namespace kivo
