/*
 * Shapes styled runs as one continuous text and draws the result. setRuns stores the runs and
 * drops old layouts; the size queries, lineCount and painting then all go through lay, which
 * shapes the text for a width or returns a kept result. Because measuring and painting share these
 * results, the height reported for a width matches what is drawn at it.
 */
#include "home/ui/RunsLabel.h"

#include "kit/ui/Kivo.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kivo {

struct RunsLabel::Laid
{
    int width = 0;
    std::unique_ptr<QTextLayout> layout;
    qreal height = 0;
    qreal naturalWidth = 0;
    int lines = 0;
};

RunsLabel::RunsLabel(QWidget *parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

RunsLabel::~RunsLabel() = default;

void RunsLabel::setRuns(const QList<Run> &runs)
{
    // Equal runs, colours and fonts included, keep the shaped layouts and cause no new layout pass
    // or repaint.
    if (runs == m_runs)
        return;
    m_runs = runs;
    forget();
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString RunsLabel::text() const
{
    QString result;
    for (const auto &run : m_runs)
        result += run.text;
    return result;
}

// The returned reference holds until forget runs or four other widths have been shaped since, as
// the fifth entry pushes it out. Reordering moves just the pointers, not the entry itself.
const RunsLabel::Laid &RunsLabel::lay(int width) const
{
    constexpr std::size_t kept = 4;
    const auto found =
        std::find_if(m_laid.begin(), m_laid.end(), [width](const auto &laid) { return laid->width == width; });
    if (found != m_laid.end()) {
        // The most recent first, so the oldest goes when the list is full.
        std::rotate(m_laid.begin(), found, found + 1);
        return *m_laid.front();
    }
    if (m_laid.size() == kept)
        m_laid.pop_back();
    m_laid.insert(m_laid.begin(), std::make_unique<Laid>());
    Laid &laid = *m_laid.front();
    laid.width = width;
    // The first run's font is the base for the whole text; without runs the body font still gives
    // a line height.
    const QFont base = m_runs.isEmpty() ? Kivo::Fonts::body() : Kivo::Fonts::font(m_runs.first().font);
    laid.layout = std::make_unique<QTextLayout>(text(), base);
    QList<QTextLayout::FormatRange> formats;
    // Each range starts where the last ended: runs of 3 and 16 characters give ranges at 0 and 3,
    // and leave start at 19.
    int start = 0;
    for (const auto &run : m_runs) {
        QTextCharFormat format;
        const QFont &font = Kivo::Fonts::font(run.font);
        format.setFont(run.monospacedDigits ? Kivo::Fonts::monospacedDigits(font) : font);
        format.setForeground(Kivo::color(run.color));
        formats.append({start, int(run.text.size()), format});
        start += int(run.text.size());
    }
    laid.layout->setFormats(formats);
    QTextOption option;
    // A word wider than the line is broken inside rather than running past the edge.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    laid.layout->beginLayout();
    qreal y = 0;
    while (true) {
        QTextLine line = laid.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(qreal(width));
        line.setPosition(QPointF(0, y));
        y += line.height();
        laid.naturalWidth = std::max(laid.naturalWidth, line.naturalTextWidth());
        ++laid.lines;
    }
    laid.layout->endLayout();
    // At least one line of the base font, so an empty label does not collapse to nothing.
    laid.height = std::max(y, qreal(QFontMetricsF(base).height()));
    return laid;
}

void RunsLabel::forget()
{
    m_laid.clear();
}

int RunsLabel::lineCount(int width) const
{
    return lay(width).lines;
}

QSize RunsLabel::sizeHint() const
{
    // A width this large keeps the text from wrapping, so naturalWidth is what the widest line
    // really needs.
    const Laid &laid = lay(QWIDGETSIZE_MAX);
    return {int(std::ceil(laid.naturalWidth)), int(std::ceil(laid.height))};
}

QSize RunsLabel::minimumSizeHint() const
{
    // May be squeezed to 40 wide; the extra height that wrapping then needs comes from
    // heightForWidth.
    return {40, int(std::ceil(lay(QWIDGETSIZE_MAX).height))};
}

int RunsLabel::heightForWidth(int width) const
{
    return int(std::ceil(lay(width).height));
}

void RunsLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    lay(width()).layout->draw(&painter, QPointF(0, 0));
}

void RunsLabel::changeEvent(QEvent *event)
{
    // The fonts and colours of the runs may be others now.
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::ApplicationFontChange:
    // Dropped before the base class handles the event, so later measuring and painting shape the
    // text afresh.
    case QEvent::ApplicationPaletteChange: forget(); break;
    default: break;
    }
    QWidget::changeEvent(event);
}

} // namespace kivo
