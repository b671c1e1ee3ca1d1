#include "kit/ui/UpdatedLabel.h"

#include "kit/UpdatedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

namespace kivo {

UpdatedLabel::UpdatedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setFont(Kivo::Fonts::caption());
    Theme::setTextColor(this, ColorToken::textSecondary);
    refresh();
}

void UpdatedLabel::setState(const std::optional<QDateTime> &date, bool loading)
{
    m_date = date;
    m_loading = loading;
    refresh();
}

QString UpdatedLabel::relative(const QDateTime &date, const QDateTime &now)
{
    return UpdatedText::relative(date, now);
}

void UpdatedLabel::showEvent(QShowEvent *event)
{
    setText(UpdatedText::text(m_date, m_loading, QDateTime::currentDateTimeUtc()));
    QLabel::showEvent(event);
}

void UpdatedLabel::refresh()
{
    const QString text = UpdatedText::text(m_date, m_loading, QDateTime::currentDateTimeUtc());
    setText(text);
    Theme::setPresent(this, !text.isEmpty());
}

} // namespace kivo
