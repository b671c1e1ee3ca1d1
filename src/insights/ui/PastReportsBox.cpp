/*
 * Builds the past reports box in one pass from the values given to the constructor. Nothing here
 * updates it later, so a change in the shown report, the opening or the problem needs a new box.
 * The body is a list of rows, a note that there are none, or a sentence that loading failed, and a
 * failed opening adds its own line below. A click on a row only emits openPast with its item;
 * fetching is left to the receiver.
 */
#include "insights/ui/PastReportsBox.h"

#include "kit/LocalizedText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Returns the holder without a parent and passes its layout out; the caller must add the holder to
// a layout, which gives it an owner.
QWidget *column(QVBoxLayout **layout, int spacing)
{
    auto *holder = new QWidget;
    auto *box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    return holder;
}

} // namespace

PastReportsBox::PastReportsBox(const InsightsScreenData &data, const std::optional<QString> &shown,
                               const std::optional<QString> &opening, const std::optional<QString> &problem,
                               QWidget *parent)
    : SectionBox(localizedText(u"Past reports"_s), true, parent)
{
    setAside(Theme::label(InsightsScreenData::historyAside(), FontToken::caption, ColorToken::textSecondary));
    QVBoxLayout *list;
    QWidget *holder = column(&list, 8);
    // An empty list means nothing was saved, while a missing one means the history is not known. A
    // missing list without a failure adds no line at all.
    if (data.history && !data.history->isEmpty()) {
        QVBoxLayout *rows;
        QWidget *entries = column(&rows, 0);
        for (qsizetype i = 0; i < data.history->size(); ++i) {
            // Rules go between rows only: three items get two.
            if (i > 0)
                rows->addWidget(new HairlineRule);
            rows->addWidget(row(data.history->at(i), shown, opening));
        }
        list->addWidget(entries);
    } else if (data.history) {
        list->addWidget(new EmptyNote(localizedText(u"No saved attempts yet"_s)));
    } else if (data.historyFailed) {
        list->addWidget(Theme::wrappedLabel(
            localizedText(u"Past reports couldn’t load. A missing list doesn’t mean nothing ran."_s), FontToken::body,
            ColorToken::textSecondary));
    }
    if (problem) {
        QLabel *label = Theme::wrappedLabel(*problem, FontToken::caption, ColorToken::negative);
        label->setObjectName(u"pastProblem"_s);
        list->addWidget(label);
    }
    setContent(holder);
}

QWidget *PastReportsBox::row(const ReportHistory::Item &item, const std::optional<QString> &shown,
                             const std::optional<QString> &opening)
{
    auto *row = new RowButton;
    row->setObjectName(item.id);
    row->setAccessibleDescription(localizedText(u"Opens this saved report"_s));
    row->row()->setContentsMargins(0, 8, 0, 8);
    row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row->setEnabled(!opening);

    QVBoxLayout *texts;
    QWidget *words = column(&texts, 2);
    // The texts cover most of the button, so they let the mouse through and a click on them still
    // reaches it.
    words->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *line = Theme::label(item.line(), FontToken::captionDigits,
                              item.reportSaved ? ColorToken::textSecondary : ColorToken::caution);
    texts->addWidget(line);
    // At most two lines, each drawn whole; a longer summary ends in an ellipsis.
    auto *summary = new FitLabel(item.summary ? *item.summary : localizedText(u"No report from this attempt"_s));
    summary->setMaxLines(2);
    summary->setFont(Kivo::Fonts::body());
    Theme::setTextColor(summary, item.summary ? ColorToken::textPrimary : ColorToken::textTertiary);
    Theme::setElidesOnPurpose(summary);
    texts->addWidget(summary);
    row->row()->addWidget(words, 1, Qt::AlignTop);

    // An empty optional never equals an id, so with nothing opening each row falls through to the
    // symbol. The same holds for the shown report below.
    if (opening == item.id) {
        row->row()->addWidget(new ProgressSpinner, 0, Qt::AlignVCenter);
    } else {
        const bool onScreen = shown == item.id;
        row->addSymbol(onScreen ? u"eye"_s : u"chevron.right"_s, 10, SymbolWeight::medium, ColorToken::textTertiary);
    }
    // The item is captured by copy, because the reference may be gone by the time of a click.
    connect(row, &RowButton::clicked, this, [this, item] { Q_EMIT openPast(item); });
    return row;
}

} // namespace kivo
