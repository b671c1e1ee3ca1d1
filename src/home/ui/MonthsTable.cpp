/*
 * Builds a fixed table of monthly figures once, in the constructor; other months need a new table.
 * The header and the month rows go through the same two helpers, columns for the margins and cell
 * for the fixed widths, and that alone keeps the columns in line, since each row has its own
 * layout. An empty list leaves just the header.
 */
#include "home/ui/MonthsTable.h"

#include "home/ui/RuledRow.h"
#include "home/ui/RunsLabel.h"
#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The three widths sum to 440 and the side margins to 32, so a table 600 wide leaves 128 for the
// month column, which takes the slack.
constexpr int salesWidth = 130;
constexpr int returnedWidth = 140;
constexpr int profitWidth = 170;

QLabel *cell(const QString &text, FontToken font, ColorToken color, int width, bool digits)
{
    auto *label = Theme::label(text, font, color);
    // Digits of equal width keep the figures of one column under each other from row to row.
    if (digits)
        label->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::font(font)));
    label->setFixedWidth(width);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QHBoxLayout *columns(QWidget *row)
{
    // The layout belongs to the row, so the widgets added to it become the row's children.
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(16, 9, 16, 9);
    line->setSpacing(0);
    return line;
}

} // namespace

MonthsTable::MonthsTable(const QList<SalesDisplay::Month> &months, QWidget *parent) : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 8);
    stack->setSpacing(0);

    // Unruled, because each month row draws the line above itself, the first one under the header
    // included.
    auto *header = new RuledRow(false);
    auto *headLine = columns(header);
    headLine->addWidget(Theme::label(localizedText(u"Month"_s), FontToken::caption, ColorToken::textSecondary), 1);
    headLine->addWidget(
        cell(localizedText(u"Sales"_s), FontToken::caption, ColorToken::textSecondary, salesWidth, false));
    headLine->addWidget(
        cell(localizedText(u"Orders returned"_s), FontToken::caption, ColorToken::textSecondary, returnedWidth, false));
    headLine->addWidget(cell(localizedText(u"Profit after returns"_s), FontToken::caption, ColorToken::textSecondary,
                             profitWidth, false));
    stack->addWidget(header);

    for (const auto &month : months) {
        auto *row = new RuledRow(true);
        auto *line = columns(row);
        auto *label = new RunsLabel;
        QList<RunsLabel::Run> runs{{month.label, FontToken::body, ColorToken::textPrimary, true}};
        // The two leading spaces are the gap between month and remark, as both are runs of one
        // text and wrap together.
        if (!month.settled)
            runs.append({u"  "_s + localizedText(u"Still settling"_s), FontToken::caption, ColorToken::textTertiary});
        label->setRuns(runs);
        line->addWidget(label, 1, Qt::AlignVCenter);
        line->addWidget(cell(month.sales, FontToken::body, ColorToken::textPrimary, salesWidth, true));
        line->addWidget(cell(month.returned, FontToken::body, ColorToken::textSecondary, returnedWidth, true));
        // Just the bad tone turns the profit negative in colour; other tones keep the primary text
        // colour.
        line->addWidget(cell(month.profit, FontToken::bodyMedium,
                             month.profitTone == Tone::bad ? ColorToken::negative : ColorToken::textPrimary,
                             profitWidth, true));
        stack->addWidget(row);
        m_labels.append(label);
    }
}

} // namespace kivo
