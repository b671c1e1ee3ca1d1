/*
 * Shows a returns summary and, below it, a ruled row for each payment method. The constructor does
 * all the work from ready-made display texts and computes no rates. The widgets start without a
 * parent and come under this block when their finished layouts join the outer stack.
 */
#include "home/ui/ReturnsBlock.h"

#include "home/ui/RuledRow.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivo {

ReturnsBlock::ReturnsBlock(const SalesDisplay::Returns &returns, QWidget *parent)
    : QWidget(parent)
    , m_rate(Theme::label(returns.rate, FontToken::lead, ColorToken::textPrimary))
    , m_sentence(Theme::label(returns.sentence, FontToken::body, ColorToken::textSecondary))
{
    m_sentence->setWordWrap(true);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    auto *summary = new QVBoxLayout;
    summary->setSpacing(4);
    summary->addWidget(m_rate);
    summary->addWidget(m_sentence);
    stack->addLayout(summary);

    // With no split by payment the block ends at the summary and paymentRows() stays empty.
    if (returns.byPayment.isEmpty())
        return;
    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    for (const auto &payment : returns.byPayment) {
        auto *row = new RuledRow(true);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 8, 0, 8);
        line->addWidget(Theme::label(payment.method, FontToken::body, ColorToken::textPrimary));
        // The stretch takes the spare width, pushing the rate and the order count to the right
        // edge.
        line->addStretch(1);
        // The comparison behind high was made before this point; here it just picks the colour.
        auto *rate = Theme::label(payment.rate, FontToken::bodyMedium,
                                  payment.high ? ColorToken::negative : ColorToken::textPrimary);
        rate->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::bodyMedium()));
        line->addWidget(rate);
        line->addWidget(Theme::label(payment.orders, FontToken::captionDigits, ColorToken::textSecondary));
        rows->addWidget(row);
        m_payments.append(row);
    }
    stack->addLayout(rows);
}

} // namespace kivo
