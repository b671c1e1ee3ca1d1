/*
 * Shows one checked thing as a verdict symbol beside a two-part text. The constructor and later
 * updates both go through setRow, which gets the symbol, its colour and the spoken label from
 * look, so the three can't disagree.
 */
#include "home/ui/StoreRowView.h"

#include "home/ui/RunsLabel.h"
#include "kit/LocalizedText.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

// An empty verdict means not checked and is tested first, because reading *ok is valid only with a
// value; false is a problem found.
StoreRowView::Look StoreRowView::look(std::optional<bool> ok)
{
    if (!ok)
        return {u"circle.dashed"_s, ColorToken::textTertiary, localizedText(u"Not checked"_s)};
    if (*ok)
        return {u"checkmark.circle"_s, ColorToken::positive, localizedText(u"Fine"_s)};
    return {u"exclamationmark.circle"_s, ColorToken::negative, localizedText(u"Problem"_s)};
}

StoreRowView::StoreRowView(const StorefrontDisplay::Row &row, bool ruled, QWidget *parent)
    : RuledRow(ruled, parent), m_verdict(new SymbolView(look(row.ok).symbol, 12)), m_text(new RunsLabel)
{
    setRow(row);
    // The row itself carries the full accessible name, so the parts are hidden to keep them from
    // being read a second time.
    Theme::hideFromAccessibility(m_verdict);
    Theme::hideFromAccessibility(m_text);

    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, ruled ? 9 : 8, 0, 8);
    line->setSpacing(12);
    line->addWidget(m_verdict, 0, Qt::AlignTop);
    line->addWidget(m_text, 1);
}

void StoreRowView::setRow(const StorefrontDisplay::Row &row)
{
    m_row = row;
    const Look verdict = look(row.ok);
    m_verdict->setName(verdict.symbol);
    Theme::setTextColor(m_verdict, verdict.color);
    // Must come before the accessible name is set, which reads this text back.
    m_text->setRuns({{row.label, FontToken::bodyMedium, ColorToken::textPrimary},
                     {u" \u00B7 "_s + row.detail, FontToken::body, ColorToken::textSecondary}});
    // A screen reader hears the verdict, the name and the detail at once.
    setAccessibleName(verdict.label + u", "_s + m_text->text());
}

} // namespace kivo
