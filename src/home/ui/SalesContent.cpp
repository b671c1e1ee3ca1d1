/*
 * Draws one sales snapshot from top to bottom and keeps pointers to the pieces in m_parts. The
 * constructor adds the lead, then either stops at the connect box or goes on to tiles, chart,
 * lowerRow and monthsBox. Those parts mostly choose in the same order: a failure line if the part
 * is in data.failed, an empty note if there is nothing to show, otherwise the real view. Button
 * presses leave as the two signals, so this widget loads nothing and navigates nowhere itself. It
 * has no update method; a new snapshot needs a new SalesContent.
 */
#include "home/ui/SalesContent.h"

#include "home/ui/MetricTile.h"
#include "home/ui/MonthsTable.h"
#include "home/ui/ReturnsBlock.h"
#include "home/ui/RuledRow.h"
#include "home/ui/SalesSpendChart.h"
#include "kit/LocalizedText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HelpMark.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using Part = kivo::SalesScreenData::Part;

namespace kivo {

namespace {

// Puts the title over the optional stock line on the left, where they take the spare width, and
// the detail on the right.
RuledRow *bestSellerRow(const SalesDisplay::BestSeller &seller, bool ruled)
{
    auto *row = new RuledRow(ruled);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(12);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *title = new FitLabel(seller.title);
    title->setFont(Kivo::Fonts::body());
    Theme::setTextColor(title, ColorToken::textPrimary);
    names->addWidget(title);
    // An absent stock text adds no label, so the row is then just one line high.
    if (seller.stock) {
        names->addWidget(Theme::label(*seller.stock, FontToken::caption,
                                      seller.low ? ColorToken::caution : ColorToken::textSecondary));
    }
    line->addLayout(names, 1);
    // Aligned to the top so that the detail stays level with the title when a stock line makes the
    // row taller.
    line->addWidget(Theme::label(seller.detail, FontToken::captionDigits, ColorToken::textSecondary), 0, Qt::AlignTop);
    return row;
}

// Adds the side and bottom space that a failure line or empty note lacks in the months box.
// MonthsTable goes in without it, since its rows bring their own side margins of 16.
QWidget *padded(QWidget *inner)
{
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->addWidget(inner);
    return frame;
}

QLabel *asideText(const QString &text)
{
    auto *label = new QLabel(text);
    // A QLabel guesses the format by default; plain text shows characters that look like markup as
    // they are.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

SalesContent::SalesContent(const SalesScreenData &data, QWidget *parent) : QWidget(parent)
{
    const SalesDisplay &view = data.view;
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(16);
    m_parts.lead = new LeadBlock(view.lead.label, view.lead.title, view.lead.body, true);
    stack->addWidget(m_parts.lead);

    // Without trusted figures the page ends after the connect box: tiles, chart and tables are not
    // drawn even if data holds some, and their entries in m_parts stay null or empty.
    if (!view.trusted) {
        m_parts.connect = new SectionBox(localizedText(u"Connect your store"_s), true);
        m_parts.connectNote = new EmptyNote(
            localizedText(u"Sales come from your store"_s),
            localizedText(u"Kivo Ads reads orders, cancellations and returns from your store: Shopify, KivoCart, or "
                          "Stripe if you sell through Stripe. Ad platforms count sales their own way, so they "
                          "aren\u2019t used here."_s));
        m_parts.connectNote->setActionTitle(localizedText(u"Connect your store"_s));
        connect(m_parts.connectNote, &EmptyNote::actionTriggered, this, &SalesContent::openConnectionsRequested);
        m_parts.connect->setContent(m_parts.connectNote);
        stack->addWidget(m_parts.connect);
        return;
    }

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(8);
    for (const auto &tile : view.tiles) {
        auto *tileView = new MetricTile(tile);
        // Equal stretch shares the width out evenly: three tiles get a third each, less the gaps.
        tiles->addWidget(tileView, 1);
        m_parts.tiles.append(tileView);
    }
    stack->addLayout(tiles);

    m_parts.chartBox = new SectionBox(localizedText(u"Sales by day"_s), true);
    // Failure comes first, so a chart that did not load offers Retry instead of claiming there
    // were no sales.
    if (data.failed.contains(Part::chart)) {
        m_parts.chartBox->setContent(failure(localizedText(u"The chart"_s)));
    } else if (data.chart && data.chart->salesAreAuthoritative && !data.chart->points.isEmpty()) {
        // Sales are shown and ad spend is hidden, at a plot height of 180.
        m_parts.chart = new SalesSpendChart(data.chart->points, true, false, 180);
        // The box is already the surface; the chart's own inset would double it.
        m_parts.chart->setInset(0);
        m_parts.chartBox->setContent(m_parts.chart);
    } else {
        m_parts.chartBox->setContent(emptyNote(localizedText(u"No daily sales for this period"_s)));
    }
    stack->addWidget(m_parts.chartBox);
    stack->addWidget(lowerRow(data));
    stack->addWidget(monthsBox(data));
}

// Returns the row holding returns and best sellers. It fills m_parts as it goes, so it is meant to
// run once per widget, from the constructor.
QWidget *SalesContent::lowerRow(const SalesScreenData &data)
{
    const SalesDisplay &view = data.view;
    auto *block = new QWidget;
    auto *row = new QHBoxLayout(block);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    const bool returnsFailed = data.failed.contains(Part::returns);
    // Returns have no empty note: with neither a failure nor data the box is left out, and best
    // sellers gets the whole row.
    if (returnsFailed || view.returns) {
        m_parts.returnsBox = new SectionBox(localizedText(u"Returned to origin"_s), true);
        m_parts.returnsBox->setAside(asideText(u"Shiprocket"_s));
        if (returnsFailed) {
            m_parts.returnsBox->setContent(failure(localizedText(u"Returns"_s)));
        } else {
            // view.returns holds a value here, since the outer condition let us in without a
            // failure.
            m_parts.returns = new ReturnsBlock(*view.returns);
            m_parts.returnsBox->setContent(m_parts.returns);
        }
        // Equal stretch halves the row, and top alignment lets each box keep its own height rather
        // than grow to match its neighbour.
        row->addWidget(m_parts.returnsBox, 1, Qt::AlignTop);
    }

    m_parts.bestSellersBox = new SectionBox(localizedText(u"Best sellers"_s), true);
    m_parts.bestSellersBox->setAside(asideText(localizedText(u"All time"_s)));
    // Unlike returns, this box is always made, so an empty list has to be told in words.
    if (data.failed.contains(Part::products)) {
        m_parts.bestSellersBox->setContent(failure(localizedText(u"Products"_s)));
    } else if (view.bestSellers.isEmpty()) {
        m_parts.bestSellersBox->setContent(emptyNote(localizedText(u"No product sales yet"_s)));
    } else {
        auto *list = new QWidget;
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        const QString first = view.bestSellers.first().title;
        for (const auto &seller : view.bestSellers) {
            auto *sellerRow = bestSellerRow(seller, seller.title != first);
            rows->addWidget(sellerRow);
            m_parts.bestSellers.append(sellerRow);
        }
        m_parts.bestSellersBox->setContent(list);
    }
    row->addWidget(m_parts.bestSellersBox, 1, Qt::AlignTop);
    return block;
}

// Builds the last box and returns it for the constructor to place; the table goes in directly, the
// other two cases through padded.
SectionBox *SalesContent::monthsBox(const SalesScreenData &data)
{
    auto *box = new SectionBox(localizedText(u"Profit after returns, by month"_s), false);
    m_parts.monthsBox = box;
    // The same help text is passed twice, for both of the mark's text arguments.
    auto *info = new HelpMark(u"info.circle"_s, 12, ColorToken::textSecondary, SalesDisplay::monthsHelp(),
                              SalesDisplay::monthsHelp());
    box->setAside(info);

    if (data.failed.contains(Part::months)) {
        box->setContent(padded(failure(localizedText(u"Monthly profit"_s))));
    } else if (data.view.months.isEmpty()) {
        box->setContent(
            padded(emptyNote(localizedText(u"Not enough history yet"_s),
                             localizedText(u"Months appear once orders and their returns are recorded."_s))));
    } else {
        m_parts.months = new MonthsTable(data.view.months);
        box->setContent(m_parts.months);
    }
    return box;
}

// Makes the line for a part that failed and passes its retry on as this widget's own signal. That
// signal does not say which part asked, so a listener can't reload one part alone.
InlineFailure *SalesContent::failure(const QString &what)
{
    auto *line = new InlineFailure(what);
    connect(line, &InlineFailure::retryRequested, this, &SalesContent::retryRequested);
    m_parts.failures.append(line);
    return line;
}

// Records the note in emptyNotes. The connect note is made without this helper and is found in
// connectNote instead.
EmptyNote *SalesContent::emptyNote(const QString &title, const std::optional<QString> &message)
{
    auto *note = new EmptyNote(title, message);
    m_parts.emptyNotes.append(note);
    return note;
}

} // namespace kivo
