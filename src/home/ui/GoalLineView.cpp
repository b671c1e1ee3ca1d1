/*
 * Shows one goal as texts around a thin painted bar. GoalLineView creates its labels empty and
 * setLine fills them, passing the progress and tone on to GoalBar, which stores them and asks for
 * a repaint. The bar paints its track first and the fill over it, with the fill's width and colour
 * worked out by GoalLooks. Calling setLine again turns the same view over to other figures.
 */
#include "home/ui/GoalLineView.h"

#include "home/GoalLooks.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

GoalBar::GoalBar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(5);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Theme::hideFromAccessibility(this);
}

void GoalBar::setProgress(double progress, GoalsPace::Tone tone)
{
    m_progress = progress;
    m_tone = tone;
    update();
}

// Worked out from the current width on each call, so a resized bar needs no new setProgress.
double GoalBar::fillWidth() const
{
    return GoalLooks::goalBarFill(width(), m_progress);
}

void GoalBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    painter.setBrush(Kivo::surface2);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const double fill = fillWidth();
    // Nothing to fill leaves the bare track.
    if (fill <= 0)
        return;
    painter.setBrush(Kivo::color(GoalLooks::goalBarColor(m_tone)));
    // Half the fill caps the horizontal radius so that the two round ends fit in a short fill: at
    // height 5 the radius is 2.5, a fill of 3 gets 1.5, and a fill of 40 keeps 2.5.
    const qreal fillRadius = qMin(radius, fill / 2);
    painter.drawRoundedRect(QRectF(0, 0, fill, height()), fillRadius, radius);
}

GoalLineView::GoalLineView(const GoalsPace::Line &line, QWidget *parent)
    : QFrame(parent)
    , m_label(Theme::label({}, FontToken::caption, ColorToken::textSecondary, this))
    , m_goal(Theme::label({}, FontToken::captionDigits, ColorToken::textSecondary, this))
    , m_actual(Theme::label({}, FontToken::tileValue, ColorToken::textPrimary, this))
    , m_bar(new GoalBar(this))
    , m_detail(Theme::label({}, FontToken::captionDigits, ColorToken::textSecondary, this))
{
    Theme::setSurface(this, Theme::Surface::outline);
    m_detail->setWordWrap(true);

    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    head->addWidget(m_label);
    head->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    head->addWidget(m_goal);

    // The outline's point lies outside the 12 of padding.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(12, 12, 12, 12);
    stack->setSpacing(4);
    stack->addLayout(head);
    stack->addWidget(m_actual);
    stack->addWidget(m_bar);
    stack->addWidget(m_detail);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setLine(line);
}

void GoalLineView::setLine(const GoalsPace::Line &line)
{
    m_label->setText(line.label);
    // Has to come before the accessible name is put together below, as that reads the formatted
    // goal back from this label.
    m_goal->setText(GoalLooks::goalTarget(line.goal));
    m_actual->setText(line.actual);
    // A line without progress hands the bar 0 and hides it, and the layout then closes the gap
    // between the figure and the detail.
    m_bar->setProgress(line.progress.value_or(0), line.tone);
    m_bar->setVisible(line.progress.has_value());
    m_detail->setText(line.detail);
    Theme::setTextColor(m_detail, GoalLooks::goalDetailColor(line.tone));
    // Screen readers read the line as one element, the bar left out.
    setAccessibleName(QStringList{line.label, m_goal->text(), line.actual, line.detail}.join(u", "_s));
}

} // namespace kivo
