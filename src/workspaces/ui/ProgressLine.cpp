/*
 * Keeps an optional load fraction and paints it as an accent bar from the left over a full-width
 * hairline, repainting only when the value changes.
 */
#include "workspaces/ui/ProgressLine.h"

#include "kit/ui/Kivo.h"

#include <QPainter>

#include <cmath>

namespace kivo {

ProgressLine::ProgressLine(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(2);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProgressLine::setProgress(std::optional<double> progress)
{
    if (progress == m_progress)
        return;
    m_progress = progress;
    update();
}

int ProgressLine::accentWidth() const
{
    // Rounded to the nearest pixel: 0.25 of 850 is 212.5, which gives 213.
    return m_progress ? static_cast<int>(std::lround(width() * *m_progress)) : 0;
}

void ProgressLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Kivo::hairline);
    if (m_progress)
        painter.fillRect(QRect(0, 0, accentWidth(), height()), Kivo::accent);
}

} // namespace kivo
