#pragma once

#include "metrics/GoalsPace.h"

#include <QFrame>

class QLabel;

namespace kivo {

// The progress bar of a goal line: a track with the month's share filled from the
// leading edge. Decoration only; the line's texts say the same.
class GoalBar : public QWidget
{
    Q_OBJECT

public:
    explicit GoalBar(QWidget *parent = nullptr);

    void setProgress(double progress, GoalsPace::Tone tone);
    // The filled width at the bar's current width.
    double fillWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_progress = 0;
    GoalsPace::Tone m_tone = GoalsPace::Tone::neutral;
};

// One goal of the Home goals card: its name and goal, the month's figure, a bar for the
// money goals and the pace sentence, in a thin rounded outline.
class GoalLineView : public QFrame
{
    Q_OBJECT

public:
    explicit GoalLineView(const GoalsPace::Line &line, QWidget *parent = nullptr);

    void setLine(const GoalsPace::Line &line);

    QLabel *goalLabel() const { return m_goal; }
    QLabel *detailLabel() const { return m_detail; }
    GoalBar *bar() const { return m_bar; }

private:
    QLabel *m_label;
    QLabel *m_goal;
    QLabel *m_actual;
    GoalBar *m_bar;
    QLabel *m_detail;
};

} // namespace kivo
