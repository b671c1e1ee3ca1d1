#pragma once

#include "metrics/GoalsPace.h"

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace kivo {

class GoalLineView;
class InlineFailure;
class RowButton;
class SectionBox;

// The Home goals card: the month's pace against each goal, an invitation to set goals,
// or a failure line when the month's figures did not load. Asks for the dashboard's
// goals page and for a reload through its signals.
class GoalsCardView : public QWidget
{
    Q_OBJECT

public:
    explicit GoalsCardView(const GoalsPace::Card &card, QWidget *parent = nullptr);

    void setCard(const GoalsPace::Card &card);

    InlineFailure *failure() const { return m_failure; }
    RowButton *invite() const { return m_invite; }
    SectionBox *box() const { return m_box; }
    QLabel *dayLabel() const { return m_day; }
    QLabel *waitingLabel() const { return m_waiting; }
    QLabel *offLabel() const { return m_off; }
    QList<GoalLineView *> lineViews() const { return m_lines; }
    // Where each line sits in the two-column grid, by line.
    QPoint cellOf(int line) const;

Q_SIGNALS:
    void openGoalsRequested();
    void retryRequested();

private:
    InlineFailure *m_failure;
    RowButton *m_invite;
    QLabel *m_inviteText;
    SectionBox *m_box;
    QLabel *m_day;
    QLabel *m_waiting;
    QLabel *m_off;
    QWidget *m_grid;
    QList<GoalLineView *> m_lines;
};

} // namespace kivo
