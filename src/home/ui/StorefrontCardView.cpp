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
    , m_help(new HelpMark(u"questionmark.circle"_s, 12, ColorToken::textSecondary, StorefrontDisplay::help(),
                          localizedText(u"What the watchdog checks"_s)))
{
    auto *aside = new QWidget;
    auto *asideRow = new QHBoxLayout(aside);
    asideRow->setContentsMargins(0, 0, 0, 0);
    asideRow->setSpacing(8);
    if (card.checked) {
        m_checked = Theme::label(*card.checked, FontToken::caption, ColorToken::textSecondary);
        asideRow->addWidget(m_checked, 0, Qt::AlignVCenter);
    }
    asideRow->addWidget(m_help, 0, Qt::AlignVCenter);
    m_box->setAside(aside);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    if (card.note) {
        m_note = Theme::label(*card.note, FontToken::body, ColorToken::textSecondary);
        m_note->setWordWrap(true);
        stack->addWidget(m_note);
    } else {
        for (qsizetype i = 0; i < card.rows.size(); ++i) {
            auto *row = new StoreRowView(card.rows[i], i > 0);
            stack->addWidget(row);
            m_rows.append(row);
        }
    }
    m_box->setContent(content);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
}

} // namespace kivo
