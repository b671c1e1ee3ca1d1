/*
 * Shows a page of decision rows under filter and search controls, and keeps those rows for as long
 * as what they show stays the same. A choice or a search goes out as filtersRequested, worked out
 * from the filters last received; m_filters itself changes only in setState. From there
 * rebuildList either keeps the list and lets placeMore adjust the button, or has fillList make a
 * new list off screen. These steps share m_listLayout, m_moreIndex and the button's pointers,
 * which must all belong to the same list.
 */
#include "ledger/ui/DecisionLogView.h"

#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/FlowLayout.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/Theme.h"
#include "ledger/ui/DecisionRowView.h"
#include "ledger/ui/Segments.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// Wraps a widget in an even margin. The layout makes the new frame the parent of the inner widget,
// so the caller has only the frame to place.
QWidget *inset(QWidget *inner, int margin = 16)
{
    auto *frame = new QWidget;
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(inner);
    return frame;
}

} // namespace

DecisionLogView::DecisionLogView(QWidget *parent)
    : SectionBox(localizedText(u"Decision log"_s), false, parent)
    , m_what(new Segments(localizedText(u"What happened"_s)))
    , m_kind(new Segments(localizedText(u"Kind of call"_s)))
    , m_search(new QLineEdit)
    , m_find(new QPushButton(localizedText(u"Find"_s)))
    , m_spinner(new ProgressSpinner)
    , m_range(new QLabel)
    , m_list(new QWidget)
    , m_listLayout(new QVBoxLayout(m_list))
{
    m_range->setTextFormat(Qt::PlainText);
    setAside(m_range);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *controls = new QWidget;
    auto *controlRows = new QVBoxLayout(controls);
    controlRows->setContentsMargins(16, 0, 16, 12);
    controlRows->setSpacing(8);
    auto *filters = new QWidget;
    auto *filterRow = new FlowLayout(filters);
    filterRow->addWidget(m_what);
    filterRow->addWidget(m_kind);
    controlRows->addWidget(filters);

    m_search->setFixedWidth(240);
    m_search->setFont(Kivo::Fonts::caption());
    m_search->setPlaceholderText(localizedText(u"Find a campaign or reason"_s));
    m_search->setAccessibleName(localizedText(u"Find a campaign"_s));
    Theme::setSurface(m_search, Theme::Surface::strongField);
    Theme::setButtonStyle(m_find, inlineButtonStyle(false));
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(m_search);
    searchRow->addWidget(m_find);
    searchRow->addWidget(m_spinner);
    searchRow->addStretch(1);
    controlRows->addLayout(searchRow);
    stack->addWidget(controls);
    stack->addWidget(new HairlineRule);

    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    stack->addWidget(m_list);
    m_stack = stack;
    setContent(content);

    m_what->setOptions(BrainDisplay::countedWhatOptions(std::nullopt));
    m_kind->setOptions(BrainDisplay::actionOptions());
    // The new choice is combined with m_filters as it stands at the click, not at connection time,
    // so the other filters in force go along with the request.
    connect(m_what, &Segments::selected, this,
            [this](const QString &what) { Q_EMIT filtersRequested(BrainDisplay::choosingWhat(m_filters, what)); });
    connect(m_kind, &Segments::selected, this, [this](const QString &action) {
        Q_EMIT filtersRequested(BrainDisplay::choosingAction(m_filters, action));
    });
    // The limit is measured with UserCharacters::count, not with the length of the QString.
    // Setting the cut text fires this same signal again before setText returns, and that inner
    // call reports the draft, so listeners get one draftChanged and never the overlong text. This
    // ends only because limitedDraft brings the text within the limit.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (UserCharacters::count(text) > BrainDisplay::searchLimit) {
            m_search->setText(BrainDisplay::limitedDraft(text));
            return; // the cut text comes back here
        }
        Q_EMIT draftChanged(text);
    });
    connect(m_search, &QLineEdit::returnPressed, this, &DecisionLogView::submitSearch);
    connect(m_find, &QPushButton::clicked, this, &DecisionLogView::submitSearch);
    m_spinner->setVisible(false);
}

// Return and the Find button both end here. Typing alone reports a draft and leaves the filters
// untouched.
void DecisionLogView::submitSearch()
{
    Q_EMIT filtersRequested(BrainDisplay::searching(m_filters, m_search->text()));
}

void DecisionLogView::showEvent(QShowEvent *event)
{
    SectionBox::showEvent(event);
    // Back on screen, the field shows the search that is in force; a view built again
    // for a window brought back shows what was being typed instead.
    m_search->setText(m_restoredDraft.value_or(m_filters.search));
    // The draft wins for one showing only; the next time the view is shown, the field goes back to
    // the search in m_filters.
    m_restoredDraft.reset();
}

// The text is kept as well as set, because showEvent writes the field again and would otherwise
// replace it with the search in force.
void DecisionLogView::restoreDraft(const QString &draft)
{
    m_restoredDraft = draft;
    m_search->setText(draft);
}

// The page and filters are stored before anything else, as rebuildList and fillList read m_page
// from the member, and the next request starts from m_filters.
void DecisionLogView::setState(const std::optional<BrainLedger::Page> &page, bool failed, bool loading,
                               const BrainLedger::Filters &filters, int shown, const BrainLedger::Cash &cash)
{
    m_page = page;
    m_filters = filters;
    const auto range = BrainDisplay::logRangeLine(page);
    m_range->setText(range.value_or(QString()));
    Theme::setPresent(m_range, range.has_value());
    m_what->setOptions(BrainDisplay::countedWhatOptions(page));
    m_what->setSelected(filters.what);
    m_kind->setSelected(filters.action);
    Theme::setPresent(m_spinner, loading);
    rebuildList(failed, loading, shown, cash);
}

void DecisionLogView::rebuildList(bool failed, bool loading, int shown, const BrainLedger::Cash &cash)
{
    // The rows are rebuilt only when something they show changed; the money text of a
    // fixed amount stands for the currency the rows are written in.
    Built built{m_page, failed, cash(1234567)};
    if (m_built == built) {
        // A read starting or ending, or more rows asked for, changes only the button.
        placeMore(shown, loading);
        return;
    }
    m_built = built;

    // Built off screen and swapped in whole: every row shown in a list on screen would
    // lay the whole list out again, which makes a long page quadratic.
    auto *list = offScreenPart(m_stack);
    m_listLayout = new QVBoxLayout(list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // The old button and its frame belong to the list being replaced. Clearing them makes
    // placeMore create new ones in the new layout, and -1 keeps it from adding any until fillList
    // has put rows in.
    m_more = nullptr;
    m_moreFrame = nullptr;
    m_moreIndex = -1;
    fillList(failed, loading, shown, cash);
    swapIn(m_stack, m_list, list);
}

// Four outcomes: without a page, a failure note or a spinner; with a page, its rows or the empty
// note. A failure with a page at hand does not hide that page: the note is added below it.
void DecisionLogView::fillList(bool failed, bool loading, int shown, const BrainLedger::Cash &cash)
{
    const auto addFailure = [this](const QString &what) {
        auto *failure = new InlineFailure(what);
        connect(failure, &InlineFailure::retryRequested, this, &DecisionLogView::retryRequested);
        m_listLayout->addWidget(inset(failure));
    };
    if (!m_page) {
        if (failed) {
            addFailure(localizedText(u"The decision log"_s));
        } else {
            auto *waiting = new QWidget;
            waiting->setMinimumHeight(80);
            auto *centre = new QHBoxLayout(waiting);
            centre->addWidget(new ProgressSpinner, 0, Qt::AlignCenter);
            m_listLayout->addWidget(waiting);
        }
        return;
    }
    if (m_page->rows.isEmpty()) {
        m_listLayout->addWidget(inset(
            new EmptyNote(localizedText(u"Nothing matches"_s),
                          localizedText(u"No call in these days matches the filters. Widen the days at the top or "
                                        "change a filter."_s))));
    } else {
        for (qsizetype i = 0; i < m_page->rows.size(); ++i) {
            if (i > 0)
                m_listLayout->addWidget(new HairlineRule);
            m_listLayout->addWidget(new DecisionRowView(m_page->rows[i], cash));
        }
        // Taken before a failure note can be added, so the button stays between the rows and that
        // note. Three rows with two rules between them give index 5; a button that first appears
        // later is inserted at 5 and pushes the note to 6.
        m_moreIndex = m_listLayout->count();
        placeMore(shown, loading);
    }
    if (failed)
        addFailure(localizedText(u"The newest log"_s));
}

// Serves both a newly filled list and a kept one, so it has to cope with a button that is missing,
// already there or no longer wanted.
void DecisionLogView::placeMore(int shown, bool loading)
{
    if (m_moreIndex < 0 || !m_page)
        return;
    const auto more = BrainDisplay::moreButton(*m_page, shown, loading);
    if (!more) {
        // The button lives inside the frame, so both pointers are cleared together; a later call
        // then builds a new pair.
        retire(m_moreFrame);
        m_moreFrame = nullptr;
        m_more = nullptr;
        return;
    }
    if (!m_more) {
        m_moreFrame = new QWidget;
        auto *column = new QVBoxLayout(m_moreFrame);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(new HairlineRule);
        m_more = new QPushButton;
        m_more->setObjectName(u"more"_s);
        Theme::setButtonStyle(m_more, inlineButtonStyle(false));
        connect(m_more, &QPushButton::clicked, this, &DecisionLogView::moreRequested);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(16, 16, 16, 16);
        row->addWidget(m_more);
        row->addStretch(1);
        column->addLayout(row);
        m_listLayout->insertWidget(m_moreIndex, m_moreFrame);
        // Inserted first, so that the frame has a parent and does not open as a window of its own.
        // In a kept list that is already on screen, the explicit call shows it at once.
        m_moreFrame->show();
    }
    m_more->setText(controlText(more->title));
    m_more->setEnabled(more->enabled);
}

} // namespace kivo
