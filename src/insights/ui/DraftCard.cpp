/*
 * Builds two boxes of the report page: a card with the words of one draft variant, and a
 * disclosure whose header shows or hides a list of limits. The disclosure keeps its state in one
 * flag, and setOpen() brings the header, the chevron and the list in line with it. A click on the
 * header calls setOpen() and then emits toggled(), while a direct call of setOpen() does not emit
 * it.
 */
#include "insights/ui/DraftCard.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Spoken.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

DraftCard::DraftCard(const QString &state, const InsightsDisplay::Variant &variant, QWidget *parent) : QFrame(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);
    column->addWidget(Theme::label(state, FontToken::caption, ColorToken::textSecondary));
    // Empty parts add no label, so a variant without any of them leaves a card with its state
    // alone.
    if (!variant.headline.isEmpty())
        column->addWidget(Theme::wrappedLabel(variant.headline, FontToken::bodyMedium, ColorToken::textPrimary));
    if (!variant.text.isEmpty())
        column->addWidget(Theme::wrappedLabel(variant.text, FontToken::body, ColorToken::textPrimary));
    if (!variant.brief.isEmpty())
        column->addWidget(Theme::wrappedLabel(variant.briefLine(), FontToken::caption, ColorToken::textSecondary));
    // Takes the spare height when a taller card shares the grid row, which keeps the words at the
    // top.
    column->addStretch();
}

void DraftCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Kivo::hairline, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

LimitsDisclosure::LimitsDisclosure(const QStringList &limits, QWidget *parent) : QFrame(parent)
{
    Theme::setSurface(this, Theme::Surface::box);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(8);

    auto *header = new RowButton;
    header->row()->setSpacing(6);
    m_chevron = header->addSymbol(u"chevron.right"_s, 9, SymbolWeight::semibold, ColorToken::textSecondary);
    QLabel *title = header->addText(localizedText(u"What this report couldn’t see"_s), ColorToken::textSecondary);
    title->setFont(Kivo::Fonts::body());
    header->row()->addStretch();
    header->setCheckable(true);
    Spoken::setSelectable(header, QAccessible::Button);
    m_header = header;
    column->addWidget(header);

    m_list = new QWidget;
    auto *list = new QVBoxLayout(m_list);
    list->setContentsMargins(15, 0, 0, 0);
    list->setSpacing(4);
    for (const QString &limit : limits) {
        list->addWidget(
            Theme::wrappedLabel(InsightsDisplay::limitLine(limit), FontToken::body, ColorToken::textSecondary));
    }
    column->addWidget(m_list);
    connect(header, &QAbstractButton::clicked, this, [this] {
        setOpen(!m_open);
        Q_EMIT toggled(m_open);
    });
    // m_open is false already; the call is needed to hide the list and set the chevron to match.
    setOpen(false);
}

void LimitsDisclosure::setOpen(bool open)
{
    m_open = open;
    // A click has flipped the checkable header before its signal arrives, so this changes nothing
    // then; it matters when code calls setOpen().
    m_header->setChecked(open);
    // The chevron turned a quarter clockwise points down.
    m_chevron->setName(open ? u"chevron.down"_s : u"chevron.right"_s);
    Theme::setPresent(m_list, open);
}

} // namespace kivo
