/*
 * Lays out one decision as a stack of labels and gathers the same texts into a single accessible
 * name. Everything happens in the constructor and nothing is updated later, so a changed row or
 * currency needs a new widget. The title, outcome and detail are there for every row; the reason,
 * meta and grade labels stay null when the row has nothing for them.
 */
#include "ledger/ui/DecisionRowView.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"
#include "ledger/BrainDisplay.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Both values go into one arg call, so a "%1" inside the text is left as it is. Escaping turns "<"
// into "&lt;", which keeps the text from being read as markup.
QString colored(const QString &text, ColorToken color)
{
    return u"<span style=\"color: %1\">%2</span>"_s.arg(Kivo::color(color).name(QColor::HexArgb), text.toHtmlEscaped());
}

} // namespace

// An outcome that whatWords has no entry for is shown as the raw value of row.what.
DecisionRowView::DecisionRowView(const BrainLedger::Row &row, const BrainLedger::Cash &cash, QWidget *parent)
    : QWidget(parent)
    , m_title(Theme::wrappedLabel(BrainLedger::title(row), FontToken::bodyMedium, ColorToken::textPrimary))
    , m_outcome(Theme::label(BrainLedger::whatWords().value(row.what, row.what), FontToken::caption,
                             BrainDisplay::outcomeColor(row.what)))
    , m_detail(
          Theme::wrappedLabel(BrainLedger::detailLine(row, cash), FontToken::captionDigits, ColorToken::textSecondary))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(16, 12, 16, 12);
    stack->setSpacing(3);

    QFont medium = Kivo::Fonts::caption();
    medium.setWeight(QFont::Medium);
    m_outcome->setFont(medium);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    titleRow->addWidget(m_title, 1, Qt::AlignBaseline);
    titleRow->addWidget(m_outcome, 0, Qt::AlignBaseline);
    stack->addLayout(titleRow);
    stack->addWidget(m_detail);

    QStringList spoken{m_title->text(), m_outcome->text(), m_detail->text()};
    if (row.reason) {
        m_reason = Theme::wrappedLabel(*row.reason, FontToken::caption, ColorToken::textSecondary);
        stack->addWidget(m_reason);
        spoken << *row.reason;
    }
    if (const auto meta = BrainLedger::metaLine(row.meta)) {
        m_meta = Theme::wrappedLabel(*meta, FontToken::captionDigits, ColorToken::textTertiary);
        stack->addWidget(m_meta);
        spoken << m_meta->text();
    }
    const auto grade = BrainLedger::gradeMoneyText(row, cash);
    const auto beforeAfter = BrainLedger::beforeAfterText(row, cash);
    if (grade || beforeAfter) {
        // Three runs of one wrapping line; every run is our own wording, escaped all the same.
        QString runs = colored(grade.value_or(QString()), BrainDisplay::gradeColor(row.grade));
        // The dot appears only between two texts; with one of them missing, its run is an empty
        // span that shows nothing.
        if (grade && beforeAfter)
            runs += colored(localizedText(u" · "_s), ColorToken::textTertiary);
        runs += colored(beforeAfter.value_or(QString()), ColorToken::textPrimary);
        m_grade = Theme::wrappedLabel({}, FontToken::captionDigits, ColorToken::textTertiary);
        m_grade->setTextFormat(Qt::RichText);
        m_grade->setText(runs);
        stack->addWidget(m_grade);
        // Joining with an absent grade leaves a leading space, and an absent second text leaves a
        // trailing one; trimming removes either.
        spoken << (QStringList{grade.value_or(QString()), beforeAfter.value_or(QString())}.join(u' ')).trimmed();
    }
    setAccessibleName(spoken.join(u", "_s));
}

} // namespace kivo
