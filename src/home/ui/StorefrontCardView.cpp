/*
 * Builds the card's fixed frame once and then refreshes it in place. The constructor lays out the
 * title box, the aside and an empty stack, and hands the card to setCard, which also serves later
 * updates. Row widgets are reused by position, so an update creates or deletes only the difference
 * in count.
 */
#include "home/ui/StorefrontCardView.h"

#include "home/ui/StoreRowView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/HelpMark.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

StorefrontCardView::StorefrontCardView(const StorefrontDisplay::Card &card, QWidget *parent)
    : QWidget(parent)
    , m_box(new SectionBox(card.title, true))
    , m_checked(Theme::label({}, FontToken::caption, ColorToken::textSecondary))
    , m_help(new HelpMark(u"questionmark.circle"_s, 12, ColorToken::textSecondary, StorefrontDisplay::help(),
                          localizedText(u"What the watchdog checks"_s)))
    , m_note(Theme::label({}, FontToken::body, ColorToken::textSecondary))
{
    auto *aside = new QWidget;
    auto *asideRow = new QHBoxLayout(aside);
    asideRow->setContentsMargins(0, 0, 0, 0);
    asideRow->setSpacing(8);
    asideRow->addWidget(m_checked, 0, Qt::AlignVCenter);
    asideRow->addWidget(m_help, 0, Qt::AlignVCenter);
    m_box->setAside(aside);

    auto *content = new QWidget;
    m_stack = new QVBoxLayout(content);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_note->setWordWrap(true);
    m_stack->addWidget(m_note);
    m_box->setContent(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    // Comes last because it fills the stack made above; the note is already in that stack, so rows
    // appended now or later land below it.
    setCard(card);
}

void StorefrontCardView::setCard(const StorefrontDisplay::Card &card)
{
    m_box->setTitle(card.title);
    // Remembered apart from the widget's own visibility, since isVisible() is also false while a
    // parent is hidden; checkedLabel() relies on this flag.
    m_checkedShown = card.checked.has_value();
    m_checked->setText(card.checked.value_or(QString()));
    m_checked->setVisible(m_checkedShown);
    m_noteShown = card.note.has_value();
    m_note->setText(card.note.value_or(QString()));
    m_note->setVisible(m_noteShown);

    // A note stands alone; rows are kept by place.
    const QList<StorefrontDisplay::Row> rows = m_noteShown ? QList<StorefrontDisplay::Row>() : card.rows;
    // Surplus rows go from the end, and deleting a widget also takes it out of the layout. From
    // three rows to one, the last two are deleted and the first is updated.
    while (m_rows.size() > rows.size())
        delete m_rows.takeLast();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i < m_rows.size()) {
            m_rows[i]->setRow(rows[i]);
        } else {
            // The rule is fixed at creation. That holds because rows are added and removed only at
            // the end, so a row's index never changes and the first stays without a rule.
            m_rows.append(new StoreRowView(rows[i], i > 0));
            m_stack->addWidget(m_rows.last());
        }
    }
}

} // namespace kivo
