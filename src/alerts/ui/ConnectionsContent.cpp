/*
 * Builds the lasting parts once in the constructor and fills them through setData(). Each call
 * refreshes the headline and the note, but the rows are rebuilt only when the data differs from
 * what was last shown. The widget neither loads nor opens anything: Retry leaves as
 * retryRequested, and clicks on rows and links leave as openRequested.
 */
#include "alerts/ui/ConnectionsContent.h"

#include "alerts/ui/ConnectionCardRow.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "session/KivoWeb.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {} // namespace

ConnectionsContent::ConnectionsContent(QWidget *parent)
    : QWidget(parent)
    , m_lead(new LeadBlock(localizedText(u"Connections"_s), {}, std::nullopt, false, this))
    , m_partial(new QWidget(this))
    , m_box(new QWidget(this))
    , m_boxLayout(new QVBoxLayout(m_box))
    , m_manage(new ArrowLink(ConnectionsDisplay::manageTitle(), this))
    , m_addSource(new ArrowLink(ConnectionsDisplay::addSourceTitle(), this))
{
    // The note that some cards may look disconnected, with its own Retry.
    Theme::setSurface(m_partial, Theme::Surface::tile);
    auto *symbol = new SymbolView(u"exclamationmark.triangle"_s, 11, SymbolWeight::regular, m_partial);
    Theme::setTextColor(symbol, ColorToken::caution);
    auto *retry = new QPushButton(localizedText(u"Retry"_s), m_partial);
    Theme::setButtonStyle(retry, ButtonStyle::quiet);
    connect(retry, &QPushButton::clicked, this, &ConnectionsContent::retryRequested);
    auto *noteRow = new QHBoxLayout(m_partial);
    noteRow->setContentsMargins(12, 8, 12, 8);
    noteRow->setSpacing(8);
    noteRow->addWidget(symbol);
    noteRow->addWidget(
        Theme::label(ConnectionsDisplay::partialNote(), FontToken::caption, ColorToken::textSecondary, m_partial));
    noteRow->addStretch(1);
    noteRow->addWidget(retry);

    Theme::setSurface(m_box, Theme::Surface::box);
    m_box->setAccessibleName(localizedText(u"Sources"_s));
    m_boxLayout->setContentsMargins(0, 0, 0, 0);
    m_boxLayout->setSpacing(0);

    connect(m_manage, &QAbstractButton::clicked, this,
            [this] { Q_EMIT openRequested(KivoWeb::connectionsSettings()); });
    // Built from a path by the same address() that the rows use for their actions.
    connect(m_addSource, &QAbstractButton::clicked, this,
            [this] { Q_EMIT openRequested(ConnectionsDisplay::address(ConnectionsDisplay::addSourcePath())); });
    auto *links = new QHBoxLayout;
    links->setContentsMargins(0, 0, 0, 0);
    links->setSpacing(16);
    links->addWidget(m_manage);
    links->addWidget(m_addSource);
    links->addStretch(1);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    stack->addWidget(m_lead);
    stack->addWidget(m_partial);
    stack->addWidget(m_box);
    stack->addLayout(links);
    stack->addStretch(1);
    // Stays hidden until setData() brings a snapshot whose platforms failed.
    m_partial->hide();
}

// Can be called as often as the owner likes, for instance at each minute tick, since equal data
// costs no rebuild.
void ConnectionsContent::setData(const ConnectionsScreenData &data)
{
    m_lead->setContent(localizedText(u"Connections"_s), data.view.title, data.view.body, false);
    Theme::setPresent(m_partial, data.platformsFailed);

    // Keeping the rows also keeps the keyboard focus and a half-finished click on their buttons,
    // which a rebuild would lose. m_shown is empty before the first call and an empty optional
    // equals no data, so the first snapshot is always built.
    if (m_shown == data)
        return;
    m_shown = data;

    // Built off screen and swapped in whole, so the box is laid out once, not per row.
    auto *cards = offScreenPart(m_boxLayout);
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Drops only the pointers. The old rows are children of the previous m_cards widget and stay
    // in the box until the swap below.
    m_rows.clear();
    m_separators.clear();
    const auto primary = ConnectionsDisplay::primaryCard(data.view.cards);
    for (qsizetype index = 0; index < data.view.cards.size(); ++index) {
        // At most one row is the primary one: if primary is 1 among three cards, only the second
        // row gets the main button style.
        auto *row = new ConnectionCardRow(data.view.cards.at(index), primary == index, cards);
        connect(row, &ConnectionCardRow::openRequested, this, &ConnectionsContent::openRequested);
        column->addWidget(row);
        m_rows.append(row);
        // Puts a rule between neighbours only: three cards get rules after index 0 and 1 and none
        // after 2, and a single card gets none.
        if (index + 1 < data.view.cards.size()) {
            auto *rule = new HairlineRule(cards);
            column->addWidget(rule);
            m_separators.append(rule);
        }
    }
    // Comes last, when the part is complete. The rows and rules are children of cards, so they
    // move into the box with it.
    swapIn(m_boxLayout, m_cards, cards);
}

} // namespace kivo
