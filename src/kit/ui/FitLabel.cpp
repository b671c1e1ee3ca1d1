/*
 * Draws text that adapts to its width: a single line first shrinks its font and is then elided,
 * while several lines wrap at full size with the last one elided. fit() decides this afresh for
 * painting and for the queries about what is shown, so they agree. The size hints measure at the
 * full font size instead, with wrap() and a small cache of heights behind them.
 */
#include "kit/ui/FitLabel.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

int pixelSizeOf(const QFont &font)
{
    // A font set in points reports a pixel size of -1, so the resolved font is asked instead.
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

// Breaks the text into lines of the width; the last allowed line takes the rest, cut.
QStringList wrap(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const QFontMetricsF metrics(font);
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2, the second line meets 1 + 1 == 2 and takes everything from its start.
        // simplified() turns inner line breaks into spaces, so the rest stays on one line.
        if (lines.size() + 1 == maxLines) {
            const QString rest = text.mid(line.textStart());
            lines << metrics.elidedText(rest.simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Read out as the text it holds, whole, even where the screen shows it cut.
class FitLabelAccessible : public QAccessibleWidget
{
public:
    explicit FitLabelAccessible(FitLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override
    {
        // An accessible name set on the widget wins over the text.
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<const FitLabel *>(widget())->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *fitLabelFactory(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<FitLabel *>(object))
        return new FitLabelAccessible(label);
    return nullptr;
}

} // namespace

FitLabel::FitLabel(QWidget *parent) : FitLabel(QString(), parent)
{}

FitLabel::FitLabel(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    static const bool installed = [] {
        QAccessible::installFactory(fitLabelFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FitLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The heights go before updateGeometry(), or the next layout pass could be answered from the
    // old text.
    forgetHeights();
    updateGeometry();
    update();
    QAccessibleEvent event(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

void FitLabel::setMaxLines(int lines)
{
    m_maxLines = qMax(1, lines);
    forgetHeights();
    QSizePolicy policy = sizePolicy();
    // Keeps the size policy in step with hasHeightForWidth().
    policy.setHeightForWidth(m_maxLines > 1);
    setSizePolicy(policy);
    updateGeometry();
    update();
}

void FitLabel::setMinimumScale(qreal scale)
{
    // At most 1, so that fit() always tries at least the full size. The size hints don't depend on
    // the scale, so a repaint is enough.
    m_minimumScale = qBound<qreal>(0.1, scale, 1);
    update();
}

void FitLabel::setKeepsWhole(bool keep)
{
    m_keepWhole = keep;
    updateGeometry();
}

int FitLabel::wholeWidth() const
{
    const int natural = qCeil(QFontMetricsF(font()).horizontalAdvance(m_text));
    if (m_maxLines == 1)
        return natural;
    // No word is broken to fit, and a wider line never needs more lines, so the narrowest
    // whole width is searched between the widest word and the whole text.
    const QFontMetricsF metrics(font());
    int narrow = 1;
    for (const QString &word : m_text.split(QRegularExpression(u"\\s+"_s), Qt::SkipEmptyParts))
        narrow = qMax(narrow, qCeil(metrics.horizontalAdvance(word)));
    int wide = qMax(narrow, natural);
    while (narrow < wide) {
        const int middle = (narrow + wide) / 2;
        // Asks for one line more than allowed: with a limit of 2, a result of 3 means too narrow.
        // At the limit itself wrap() would cut the text and every width would pass.
        if (wrap(m_text, font(), middle, m_maxLines + 1).size() <= m_maxLines)
            wide = middle;
        else
            narrow = middle + 1;
    }
    return wide;
}

int FitLabel::lineHeight() const
{
    return qCeil(QFontMetricsF(font()).lineSpacing());
}

FitLabel::Fit FitLabel::fit(int width) const
{
    QFont shown = font();
    if (m_maxLines == 1) {
        const int full = pixelSizeOf(shown);
        // Rounds up, so 15 pixels at 0.75 give 11.25 and the sizes tried are 15 down to 12. The
        // small subtraction keeps rounding noise just above a whole number from adding a pixel.
        const int smallest = static_cast<int>(std::ceil(full * m_minimumScale - 1e-9));
        for (int size = full; size >= smallest; --size) {
            shown.setPixelSize(size);
            if (QFontMetricsF(shown).horizontalAdvance(m_text) <= width)
                return {shown, {m_text}};
        }
        // The loop leaves the font at its smallest size, and the text is cut at that size.
        return {shown, {QFontMetricsF(shown).elidedText(m_text, Qt::ElideRight, width)}};
    }
    return {shown, wrap(m_text, shown, width, m_maxLines)};
}

int FitLabel::fittedPixelSize() const
{
    return pixelSizeOf(fit(width()).font);
}

QStringList FitLabel::shownLines() const
{
    return fit(width()).lines;
}

QSize FitLabel::sizeHint() const
{
    const int natural = qCeil(QFontMetricsF(font()).horizontalAdvance(m_text));
    if (m_maxLines == 1)
        return {natural, lineHeight()};
    // The preferred width stops at 360: text 500 wide asks for 360 and the height of its wrapped
    // lines.
    return {qMin(natural, 360), heightForWidth(qMin(natural, 360))};
}

QSize FitLabel::minimumSizeHint() const
{
    // Unless the text must stay whole, the label may narrow down to a lone ellipsis.
    const int width = m_keepWhole ? wholeWidth() : qCeil(QFontMetricsF(font()).horizontalAdvance(u"…"_s));
    return {width, m_maxLines == 1 ? lineHeight() : heightForWidth(width)};
}

bool FitLabel::hasHeightForWidth() const
{
    return m_maxLines > 1;
}

int FitLabel::heightForWidth(int width) const
{
    if (m_maxLines == 1)
        return lineHeight();
    for (const Height &kept : m_heights)
        if (kept.width == width)
            return kept.height;
    // Empty text still takes the height of one line.
    const int lines = qMax<int>(1, wrap(m_text, font(), qMax(1, width), m_maxLines).size());
    // The newer entry moves to the second slot, so the last two computed widths are kept.
    m_heights[1] = m_heights[0];
    m_heights[0] = {width, lines * lineHeight()};
    return m_heights[0].height;
}

void FitLabel::forgetHeights()
{
    // The kept heights rest on text, font and line limit; code that changes one of these must call
    // this.
    m_heights[0] = m_heights[1] = {};
}

void FitLabel::paintEvent(QPaintEvent *)
{
    const Fit shown = fit(width());
    QPainter painter(this);
    painter.setFont(shown.font);
    painter.setPen(palette().color(QPalette::WindowText));
    const QFontMetricsF metrics(shown.font);
    // A shrunk single line stays centred in the height of the full-size line, and the
    // lines stay centred in a taller row.
    const qreal used = m_maxLines == 1 ? metrics.height() : shown.lines.size() * metrics.lineSpacing();
    // Lines taller than the widget start at the top instead of above it; 20 used in a height of 40
    // starts at 10.
    qreal y = qMax<qreal>(0, (height() - used) / 2);
    for (const QString &line : shown.lines) {
        // drawText() places the baseline, so the ascent is added to the top of the line.
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.lineSpacing();
    }
}

void FitLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        forgetHeights();
        updateGeometry();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace kivo
