/*
 * Paints a ring and an arc whose start follows an endlessly looping animation, which showEvent
 * starts and hideEvent stops. With a delay set, showEvent leaves the start to a coroutine, and
 * painting is skipped until its wait ends.
 */
#include "kit/ui/ProgressSpinner.h"

#include "kit/ui/Kivo.h"

#include <QPainter>
#include <QVariantAnimation>

namespace kivo {

ProgressSpinner::ProgressSpinner(QWidget *parent) : QWidget(parent), m_turn(new QVariantAnimation(this))
{
    setFixedSize(sizeHint());
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void ProgressSpinner::setDelay(std::chrono::milliseconds delay, Sleep sleep)
{
    m_delay = delay;
    m_sleep = std::move(sleep);
}

bool ProgressSpinner::turning() const
{
    return isVisible() && !m_waiting;
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    if (m_waiting)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset keeps the 2 wide pen, which reaches 1 beyond the ring's line, inside the widget.
    const QRectF ring = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Kivo::hairlineStrong, 2));
    painter.drawEllipse(ring);
    painter.setPen(QPen(Kivo::textSecondary, 2, Qt::SolidLine, Qt::RoundCap));
    // drawArc counts sixteenths of a degree, counter-clockwise when positive, so the minus turns
    // the arc clockwise: an angle of 90 starts it at -1440.
    painter.drawArc(ring, static_cast<int>(-m_angle * 16), 100 * 16);
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    ++m_showing;
    if (m_sleep && m_delay.count() > 0) {
        m_waiting = true;
        turnAfterDelay(this, m_showing);
    } else {
        m_turn->start();
    }
    QWidget::showEvent(event);
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    // Hiding counts too: a wait begun as showing 1 finds 2 after a hide, or 3 once shown again,
    // and gives up.
    ++m_showing;
    m_waiting = false;
    m_turn->stop();
    QWidget::hideEvent(event);
}

QCoro::Task<> ProgressSpinner::turnAfterDelay(QPointer<ProgressSpinner> spinner, quint64 showing)
{
    auto sleep = spinner->m_sleep(spinner->m_delay);
    co_await std::move(sleep);
    // The spinner may be deleted during the wait, so the guarded pointer is tested before its
    // members are read.
    if (!spinner || spinner->m_showing != showing)
        co_return;
    spinner->m_waiting = false;
    spinner->m_turn->start();
    spinner->update();
}

} // namespace kivo
