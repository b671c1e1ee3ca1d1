/*
 * Fills a titled box once, at construction, from the first case that holds: a failed load gives a
 * failure line whose retry is passed on as the view's own signal, absent rows leave the box
 * without content, an empty list gives a note, and otherwise each audience becomes a line. The
 * rows are not kept, so new data needs a new view.
 */
#include "ads/ui/AudiencesView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The line is made without a parent; adding it to the list's layout gives it its owner.
QWidget *audienceLine(const AudienceRow &row, const std::optional<QString> &currency)
{
    auto *line = new QWidget;
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 8, 0, 8);
    auto *name = new FitLabel(row.name, line);
    name->setFont(Kivo::Fonts::body());
    Theme::setTextColor(name, ColorToken::textPrimary);
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The name alone stretches, so spare width goes to it and the return and spend stay at the
    // trailing edge.
    layout->addWidget(name, 1, Qt::AlignBaseline);
    layout->addSpacing(8);
    QLabel *roas = Theme::label(row.roas, FontToken::bodyMedium, ColorToken::textPrimary, line);
    roas->setFont(Kivo::Fonts::monospacedDigits(Kivo::Fonts::bodyMedium()));
    const QString spend = AudienceRow::spendText(row, currency);
    layout->addWidget(roas, 0, Qt::AlignBaseline);
    layout->addWidget(Theme::label(spend, FontToken::captionDigits, ColorToken::textSecondary, line), 0,
                      Qt::AlignBaseline);
    line->setAccessibleName(QStringList{row.name, row.roas, spend}.join(u", "_s));
    return line;
}

} // namespace

AudiencesView::AudiencesView(const std::optional<QList<AudienceRow>> &rows, bool failed,
                             const std::optional<QString> &currency, QWidget *parent)
    : QWidget(parent), m_box(new SectionBox(localizedText(u"Audiences that work"_s), true, this))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_box);
    m_box->setAside(new QLabel(localizedText(u"Meta · last 90 days"_s)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    // Failure is tested before the rows, so it wins even when rows were passed.
    if (failed) {
        auto *failure = new InlineFailure(localizedText(u"Audiences"_s));
        connect(failure, &InlineFailure::retryRequested, this, &AudiencesView::retryRequested);
        m_box->setContent(failure);
        return;
    }
    // No value is not the same as an empty list: here the box keeps just its title and aside.
    if (!rows)
        return;
    if (rows->isEmpty()) {
        m_box->setContent(
            new EmptyNote(localizedText(u"Not enough audience data yet"_s), AudienceRow::emptyMessage(currency)));
        return;
    }
    auto *list = new QWidget;
    auto *stack = new QVBoxLayout(list);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (qsizetype i = 0; i < rows->size(); ++i) {
        // A rule goes above every line but the first: three audiences get two rules, none at the
        // top or bottom.
        if (i > 0)
            stack->addWidget(new HairlineRule(list));
        stack->addWidget(audienceLine(rows->at(i), currency));
    }
    m_box->setContent(list);
}

} // namespace kivo
