/*
 * Builds the whole row in its constructor from a copy of the card. Nothing updates the widgets
 * afterwards, so a changed card takes a new row. The row opens nothing itself: a click on its
 * button goes out as openRequested, with the address made from the card's path.
 */
#include "alerts/ui/ConnectionCardRow.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ConnectionCardRow::ConnectionCardRow(const ConnectionsDisplay::Card &card, bool primary, QWidget *parent)
    : QWidget(parent)
    , m_card(card)
    , m_dot(new StatusDot(card.state, 8, this))
    , m_name(Theme::label(card.name, FontToken::bodyMedium, ColorToken::textPrimary, this))
    , m_details(Theme::label(ConnectionsDisplay::details(card), FontToken::caption, ColorToken::textSecondary, this))
    , m_status(Theme::label(card.status, FontToken::caption, ConnectionsDisplay::statusColor(card.state), this))
{
    auto *nameRow = new QHBoxLayout;
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->setSpacing(8);
    nameRow->addWidget(m_name);
    if (card.required) {
        m_needed = Theme::label(localizedText(u"Needed"_s), FontToken::caption, ColorToken::textTertiary, this);
        nameRow->addWidget(m_needed);
    }
    // Takes the spare width, so the name and the "Needed" mark stay together on the left.
    nameRow->addStretch(1);

    // One line for the details, as many as it takes for the state.
    m_details->setWordWrap(false);
    m_details->setMinimumWidth(0);
    // Without wrapping, the full text width would be the label's minimum and long details would
    // force the row wider. Ignored makes the layout disregard that width and give the label what
    // is left.
    m_details->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_status->setWordWrap(true);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(3);
    texts->addLayout(nameRow);
    texts->addWidget(m_details);
    texts->addWidget(m_status);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    row->addWidget(m_dot, 0, Qt::AlignVCenter);
    row->addLayout(texts, 1);
    row->addSpacing(12);
    if (card.action) {
        m_action = new ExternalButton(card.action->label, primary, this);
        Theme::setPlainToolTip(m_action, ConnectionsDisplay::actionHelp());
        // Copied for the lambda, since the card reference may not outlive the constructor.
        const QString path = card.action->path;
        connect(m_action, &QAbstractButton::clicked, this,
                [this, path] { Q_EMIT openRequested(ConnectionsDisplay::address(path)); });
        row->addWidget(m_action, 0, Qt::AlignVCenter);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Gives the row as one phrase: name "Shop", details "Orders" and status "Connected" read
    // "Shop, Orders, Connected".
    setAccessibleName(QStringList{card.name, ConnectionsDisplay::details(card), card.status}.join(u", "_s));
}

} // namespace kivo
