/*
 * Draws a right-aligned caption that reports a running load or the age of a date, with the wording
 * left to UpdatedText. A change of state or clock goes through refresh(), which reads the clock
 * once, sets the text and marks the label present only while that text is not empty.
 */
#include "kit/ui/UpdatedLabel.h"

#include "kit/UpdatedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QEvent>

#include <algorithm>

namespace kivo {

UpdatedLabel::UpdatedLabel(QWidget *parent) : QLabel(parent), m_now([] { return QDateTime::currentDateTimeUtc(); })
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFont(Kivo::Fonts::caption());
    Theme::setTextColor(this, ColorToken::textSecondary);
    // Measured with font(), so the caption font has to be set before this; changeEvent() measures
    // again when the font or language changes.
    reserveWidth();
    refresh();
}

void UpdatedLabel::setState(const std::optional<QDateTime> &date, bool loading)
{
    m_date = date;
    m_loading = loading;
    refresh();
}

void UpdatedLabel::setClock(Now now)
{
    m_now = std::move(now);
    refresh();
}

void UpdatedLabel::refreshAge()
{
    refresh();
}

QString UpdatedLabel::relative(const QDateTime &date, const QDateTime &now)
{
    return UpdatedText::relative(date, now);
}

void UpdatedLabel::showEvent(QShowEvent *event)
{
    setText(UpdatedText::text(m_date, m_loading, m_now()));
    QLabel::showEvent(event);
}

void UpdatedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LanguageChange)
        reserveWidth();
}

void UpdatedLabel::refresh()
{
    const QString text = UpdatedText::text(m_date, m_loading, m_now());
    setText(text);
    Theme::setPresent(this, !text.isEmpty());
}

void UpdatedLabel::reserveWidth()
{
    // The widest of the texts the label takes turns with: the load's, and an age in each unit.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(UpdatedText::text(std::nullopt, true, now));
    // Minutes back from now: none, 59 minutes, 23 hours, 6 days, 3 weeks and 11 months of 30 days.
    // Each sits near the top of its unit, so two-digit counts are measured where a unit has them.
    for (const qint64 minutes : {0LL, 59LL, 23 * 60LL, 6 * 24 * 60LL, 3 * 7 * 24 * 60LL, 11 * 30 * 24 * 60LL})
        widest = std::max(widest, metrics.horizontalAdvance(UpdatedText::text(now.addSecs(-60 * minutes), false, now)));
    setMinimumWidth(widest + 2);
}

} // namespace kivo
