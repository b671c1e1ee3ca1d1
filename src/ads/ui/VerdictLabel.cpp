/*
 * Shows a verdict as a dot beside a word, both chosen by verdictLook. The constructor and later
 * changes share setVerdict, so one label can go from verdict to none and back.
 */
#include "ads/ui/VerdictLabel.h"

#include "ads/VerdictLook.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace kivo {

VerdictLabel::VerdictLabel(std::optional<AdRow::Verdict> verdict, QWidget *parent)
    : QWidget(parent), m_dot(new StatusDot(ConnectionDot::ok, 6, this)), m_text(new QLabel(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    // Plain text keeps QLabel from reading a word with markup characters as rich text.
    m_text->setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setVerdict(verdict);
}

void VerdictLabel::setVerdict(std::optional<AdRow::Verdict> verdict)
{
    const auto look = verdictLook(verdict);
    // The text is cleared as well as the label hidden, so text() returns no stale word.
    if (!look) {
        m_text->clear();
        Theme::setPresent(this, false);
        return;
    }
    m_dot->setState(look->dot);
    m_text->setText(look->text);
    Theme::setTextColor(m_text, look->color);
    Theme::setPresent(this, true);
}

QString VerdictLabel::text() const
{
    return m_text->text();
}

} // namespace kivo
