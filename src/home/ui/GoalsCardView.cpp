/*
 * Switches between a failure line, an invitation and a box of goal lines, all built once in the
 * constructor and stacked in one column. setCard asks GoalLooks which parts the card calls for,
 * shows or hides each one, and brings the grid of line views to the card's length. Clicks on the
 * invitation and on the box's link both come out as openGoalsRequested, and the failure line's
 * retry as retryRequested, so the owner does the actual work.
 */
#include "home/ui/GoalsCardView.h"

#include "BuildSettings.h"
#include "home/GoalLooks.h"
#include "home/ui/GoalLineView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Turns a line's index into its cell: the quotient is the row and the remainder the column, so
// index 3 lands in row 1, column 1.
constexpr int columnCount = 2;

// The invitation's one paragraph: a medium title run, then the body in the quieter colour.
QString inviteParagraph(const QString &title, const QString &body)
{
    // The label reads this as rich text, so both texts are escaped to keep a "<" or "&" in them
    // from being taken as markup. The colours are written into the string and stay as they were
    // when it was made.
    return u"<span style=\"font-weight:500; color:%1\">%2</span> <span style=\"color:%3\">%4</span>"_s.arg(
        Kivo::textPrimary.name(), title.toHtmlEscaped(), Kivo::textSecondary.name(), body.toHtmlEscaped());
}

} // namespace

GoalsCardView::GoalsCardView(const GoalsPace::Card &card, QWidget *parent)
    : QWidget(parent)
    , m_failure(new InlineFailure(localizedText(u"This month’s numbers"_s), this))
    , m_invite(new RowButton(this))
    , m_inviteText(new QLabel(m_invite))
    , m_box(new SectionBox(localizedText(u"This month against your goals"_s), true, this))
    , m_day(Theme::label({}, FontToken::captionDigits, ColorToken::textSecondary))
    , m_waiting(Theme::label({}, FontToken::body, ColorToken::textSecondary))
    , m_off(Theme::label({}, FontToken::body, ColorToken::caution))
    , m_grid(new QWidget)
{
    connect(m_failure, &InlineFailure::retryRequested, this, &GoalsCardView::retryRequested);

    // The invitation: one rounded surface, all of it a click target.
    Theme::setSurface(m_invite, Theme::Surface::box);
    m_invite->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_invite->row()->setContentsMargins(16, 12, 16, 12);
    m_invite->row()->setSpacing(0);
    m_inviteText->setTextFormat(Qt::RichText);
    m_inviteText->setWordWrap(true);
    m_inviteText->setFont(Kivo::Fonts::body());
    // The label covers most of the button, so it lets mouse events through to it; otherwise clicks
    // on the text could miss the button.
    m_inviteText->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_invite->row()->addWidget(m_inviteText, 1);
    m_invite->row()->addSpacerItem(new QSpacerItem(8, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    m_invite->addSymbol(u"arrow.up.right"_s, 11, SymbolWeight::medium, ColorToken::textSecondary);
    m_invite->setToolTip(GoalLooks::goalsInviteTooltip(QUrl(QLatin1String(build::webOrigin)).host()));
    connect(m_invite, &RowButton::clicked, this, &GoalsCardView::openGoalsRequested);

    // The pace box: its day and a link to the goals page beside the title.
    auto *aside = new QWidget;
    auto *asideRow = new QHBoxLayout(aside);
    asideRow->setContentsMargins(0, 0, 0, 0);
    asideRow->setSpacing(12);
    asideRow->addWidget(m_day);
    auto *link = new ArrowLink(localizedText(u"Goals"_s));
    connect(link, &ArrowLink::clicked, this, &GoalsCardView::openGoalsRequested);
    asideRow->addWidget(link);
    m_box->setAside(aside);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    m_waiting->setWordWrap(true);
    m_off->setWordWrap(true);
    stack->addWidget(m_waiting);
    stack->addWidget(m_off);
    stack->addWidget(m_grid);
    auto *grid = new QGridLayout(m_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(12);
    // The columns are set up before there are lines, which setCard adds later. Equal stretch
    // shares the width evenly between them.
    for (int column = 0; column < columnCount; ++column) {
        grid->setColumnStretch(column, 1);
        grid->setColumnMinimumWidth(column, 10);
    }
    m_box->setContent(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_failure);
    outer->addWidget(m_invite);
    outer->addWidget(m_box);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Comes last because setCard writes to the labels and fetches the grid layout from m_grid,
    // which must be in place by then.
    setCard(card);
}

void GoalsCardView::setCard(const GoalsPace::Card &card)
{
    // The one source for what is visible; the texts below are set even on parts that stay hidden.
    const GoalLooks::GoalsCardParts parts = GoalLooks::goalsCardParts(card);
    m_failure->setVisible(parts.failure);
    m_invite->setVisible(parts.invite);
    m_box->setVisible(parts.box);

    using Card = GoalsPace::Card;
    m_inviteText->setText(inviteParagraph(Card::inviteTitle(), Card::inviteBody()));
    m_invite->setAccessibleName(Card::inviteTitle() + u' ' + Card::inviteBody());

    m_day->setText(GoalLooks::goalsDay(card.elapsed, card.days));
    m_waiting->setText(Card::waitingBody());
    m_waiting->setVisible(parts.waiting);
    m_off->setText(Card::offLine(card.off));
    m_off->setVisible(parts.offLine);

    // Lines by place: a new card of as many goals only rewords them.
    while (m_lines.size() > card.lines.size())
        delete m_lines.takeLast();
    // The cast relies on the constructor having given m_grid a QGridLayout.
    auto *grid = static_cast<QGridLayout *>(m_grid->layout());
    for (int i = 0; i < card.lines.size(); ++i) {
        if (i < m_lines.size()) {
            m_lines[i]->setLine(card.lines[i]);
            continue;
        }
        auto *line = new GoalLineView(card.lines[i], m_grid);
        // Lines are dropped from the end and added at the end, so those that stay keep their
        // cells. Going from 3 lines to 5 rewords the first three and adds index 3 at row 1, column
        // 1 and index 4 at row 2, column 0.
        grid->addWidget(line, i / columnCount, i % columnCount, Qt::AlignTop);
        m_lines << line;
    }
    m_grid->setVisible(parts.grid);
}

QPoint GoalsCardView::cellOf(int line) const
{
    auto *grid = static_cast<QGridLayout *>(m_grid->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    const int index = grid->indexOf(m_lines.value(line));
    if (index >= 0)
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    return {column, row};
}

} // namespace kivo
