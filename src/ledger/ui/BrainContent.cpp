/*
 * Shows the Brain section in one of four states: a spinner, a failure card, a note on why there
 * are no figures, or the loaded ledger. All four are created once, and setModel() makes the one
 * that fits the model present. Within the loaded state the header, log and link stay and take new
 * values in place, while the tiles, the cross-check and the pair of boxes are thrown away and
 * built anew, but only when what they are drawn from has changed. What the user asks for leaves as
 * signals, and the outcome comes back through the next model.
 */
#include "ledger/ui/BrainContent.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HelpMark.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "ledger/BrainDisplay.h"
#include "ledger/ui/DecisionLogView.h"
#include "ledger/ui/LessonRowView.h"
#include "ledger/ui/Segments.h"
#include "ledger/ui/WeekBars.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

using namespace BrainLedger;

namespace {

// The keys are UTF-8 and some hold a curly apostrophe, as in "Couldn’t"; read as Latin-1 they
// would turn into other text.
QString say(const char *key, const QStringList &arguments = {})
{
    return localizedText(QString::fromUtf8(key), arguments);
}

// Passing the owner installs the layout on it, so the owner must not have a layout yet. The
// explicit margins replace the style's own, which would otherwise indent nested columns.
QVBoxLayout *column(QWidget *owner, int spacing, const QMargins &margins = {})
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

HelpMark *helpSymbol(const QString &help, const QString &label)
{
    return new HelpMark(u"questionmark.circle"_s, 11, ColorToken::textTertiary, help, label);
}

// Two boxes of equal width side by side, aligned to the top; where half the width is too
// narrow for what either box must show whole (the week labels), the second goes under
// the first, each at the full width.
class BoxPair : public QWidget
{
public:
    BoxPair(QWidget *first, QWidget *second) : m_first(first), m_second(second), m_row(new QBoxLayout(sideBySide, this))
    {
        // With no margins, the spacing is all resizeEvent() has to take off before halving the
        // width.
        m_row->setContentsMargins(0, 0, 0, 0);
        m_row->setSpacing(12);
        // The pair's smallest width is that of its stacked form, not of the row.
        m_row->setSizeConstraint(QLayout::SetNoConstraint);
        m_row->addWidget(first, 1, Qt::AlignTop);
        m_row->addWidget(second, 1, Qt::AlignTop);
    }

    // Boxes of 300 × 200 and 260 × 180 give 300 × 392. The row's own minimum would be 572 wide and
    // would keep the pair from ever getting narrow enough to stack.
    QSize minimumSizeHint() const override
    {
        const QSize first = m_first->minimumSizeHint();
        const QSize second = m_second->minimumSizeHint();
        return {qMax(first.width(), second.width()), first.height() + m_row->spacing() + second.height()};
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        // With smallest widths of 300 and 260, a pair 612 wide has halves of 300 and stays a row;
        // at 610 the halves are 299 and the boxes stack.
        const int half = (event->size().width() - m_row->spacing()) / 2;
        const bool fits = half >= m_first->minimumSizeHint().width() && half >= m_second->minimumSizeHint().width();
        const auto direction = fits ? sideBySide : QBoxLayout::TopToBottom;
        if (m_row->direction() != direction)
            m_row->setDirection(direction);
        QWidget::resizeEvent(event);
    }

private:
    static constexpr auto sideBySide = QBoxLayout::LeftToRight;
    QWidget *m_first;
    QWidget *m_second;
    QBoxLayout *m_row;
};

QWidget *tileView(const BrainDisplay::Tile &tile)
{
    auto *frame = new QFrame;
    Theme::setSurface(frame, Theme::Surface::box);
    QVBoxLayout *stack = column(frame, 4, {14, 12, 14, 12});
    auto *labelRow = new QHBoxLayout;
    labelRow->setSpacing(4);
    labelRow->addWidget(Theme::label(tile.label, FontToken::caption, ColorToken::textSecondary));
    if (tile.help)
        labelRow->addWidget(helpSymbol(*tile.help, tile.helpLabel.value_or(QString())));
    labelRow->addStretch(1);
    stack->addLayout(labelRow);

    auto *value = new FitLabel(tile.value);
    value->setFont(Kivo::Fonts::lead());
    value->setMinimumScale(0.7);
    Theme::setTextColor(value, ColorToken::textPrimary);
    stack->addWidget(value);
    auto *detail = new FitLabel(tile.detail);
    detail->setFont(Kivo::Fonts::captionDigits());
    detail->setMaxLines(2);
    Theme::setTextColor(detail, tile.detailColor);
    stack->addWidget(detail);
    // Takes up spare height, so the text stays at the top when the tile is made taller than it
    // needs.
    stack->addStretch(1);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // One phrase for screen readers, such as "Calls, 120, last 7 days". The detail is trimmed here
    // only; the label above gets it as given.
    frame->setAccessibleName(QStringList{tile.label, tile.value, tile.detail.trimmed()}.join(u", "_s));
    return frame;
}

QWidget *panelView(const BrainDisplay::Panel &panel)
{
    auto *frame = new QFrame;
    Theme::setSurface(frame, Theme::Surface::outline);
    QVBoxLayout *stack = column(frame, 4, {12, 12, 12, 12});
    stack->addWidget(Theme::label(panel.title, FontToken::caption, ColorToken::textSecondary));
    stack->addWidget(Theme::label(panel.count, FontToken::lead, ColorToken::textPrimary));
    stack->addWidget(Theme::wrappedLabel(panel.line, FontToken::captionDigits, ColorToken::textSecondary));
    // Collects the texts as they are drawn, so the spoken name has the detail exactly when the
    // panel shows it.
    QStringList spoken{panel.title, panel.count, panel.line};
    if (panel.detail) {
        stack->addWidget(Theme::wrappedLabel(*panel.detail, FontToken::captionDigits, panel.detailColor));
        spoken << *panel.detail;
    }
    stack->addStretch(1);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    frame->setAccessibleName(spoken.join(u", "_s));
    return frame;
}

} // namespace

BrainContent::BrainContent(QWidget *parent)
    : QWidget(parent)
    , m_progress(new QWidget)
    , m_failed(new NoticeCard(u"wifi.exclamationmark"_s, say("Couldn’t load the Brain"),
                              say("Its records didn’t load. Nothing on your ads changed.")))
    , m_unavailable(new QWidget)
    , m_unavailableLead(new LeadBlock(say("Brain"), say("Nothing learned yet")))
    , m_unavailableFailure(new InlineFailure(say("The Brain")))
{
    // In the body: the parts it keeps are members initialised after this one.
    m_loaded = buildLoaded();
    QVBoxLayout *states = column(this, 0);
    m_progress->setMinimumHeight(200);
    auto *centre = new QHBoxLayout(m_progress);
    centre->addWidget(new ProgressSpinner, 0, Qt::AlignCenter);
    m_failed->setActionTitle(say("Try again"));
    connect(m_failed, &NoticeCard::actionTriggered, this, &BrainContent::retryRequested);

    QVBoxLayout *unavailable = column(m_unavailable, 12);
    unavailable->addWidget(m_unavailableLead);
    unavailable->addWidget(m_unavailableFailure);
    connect(m_unavailableFailure, &InlineFailure::retryRequested, this, &BrainContent::retryRequested);

    // The cast is needed: a braced list must have one element type, and a NoticeCard pointer next
    // to QWidget pointers would not compile.
    for (QWidget *state : {m_progress, static_cast<QWidget *>(m_failed), m_unavailable, m_loaded})
        states->addWidget(state);
    states->addStretch(1);
    // Comes last because setModel() touches the widgets of all four states. The empty model
    // settles which of them is present before the first real one arrives.
    setModel({});
}

// Creates the widgets of the loaded state, the texts that depend on the model still empty;
// showLoaded() fills them. It also sets m_loadedColumn, so it has to run before any model is
// shown.
QWidget *BrainContent::buildLoaded()
{
    auto *loaded = new QWidget;
    m_loadedColumn = column(loaded, 20);

    auto *header = new QWidget;
    QVBoxLayout *headerColumn = column(header, 10);
    auto *captionRow = new QHBoxLayout;
    captionRow->setSpacing(4);
    captionRow->addWidget(
        Theme::label(say("Brain · what it has learned"), FontToken::caption, ColorToken::textSecondary));
    captionRow->addWidget(helpSymbol(gradingHelp(), say("How calls are graded")));
    captionRow->addStretch(1);
    m_latest = Theme::label({}, FontToken::caption, ColorToken::textSecondary);
    captionRow->addWidget(m_latest);
    headerColumn->addLayout(captionRow);

    m_range = new Segments(say("Days"));
    m_range->setOptions(BrainDisplay::rangeOptions());
    // The choice is only passed on; showLoaded() sets the marked segment from the model's range. A
    // value that names no range sends nothing.
    connect(m_range, &Segments::selected, this, [this](const QString &value) {
        if (const auto range = rangeFromRaw(value))
            Q_EMIT rangeRequested(*range);
    });
    headerColumn->addWidget(m_range);
    m_headline = Theme::label({}, FontToken::hero, ColorToken::textPrimary);
    headerColumn->addWidget(m_headline);
    m_summary = Theme::wrappedLabel({}, FontToken::body, ColorToken::textSecondary);
    // Beside a stretch, so the paragraph's height is measured at the width it is drawn.
    m_summary->setMaximumWidth(760);
    m_summary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->addWidget(m_summary, 1);
    // In a row 1000 wide the paragraph stops at its 760 and this stretch takes the rest; in a row
    // narrower than 760 the paragraph has the full width.
    summaryRow->addStretch(0);
    headerColumn->addLayout(summaryRow);
    m_overviewFailure = new InlineFailure(say("The newest numbers"));
    connect(m_overviewFailure, &InlineFailure::retryRequested, this, &BrainContent::retryRequested);
    headerColumn->addWidget(m_overviewFailure);
    m_loadedColumn->addWidget(header);

    // Tiles, the cross-check and the two boxes are rebuilt with every model.
    m_tiles = new QWidget;
    m_crossCheck = new QWidget;
    m_boxes = new QWidget;
    // These take places 1, 2 and 3 below the header at 0, the numbers showLoaded() hands to
    // replace(). A part added above them would shift those numbers.
    m_loadedColumn->addWidget(m_tiles);
    m_loadedColumn->addWidget(m_crossCheck);
    m_loadedColumn->addWidget(m_boxes);

    // Kept for the life of the view, unlike the three parts above, so its connections are made
    // once and new state reaches it through setState().
    m_log = new DecisionLogView;
    connect(m_log, &DecisionLogView::filtersRequested, this, &BrainContent::filtersRequested);
    connect(m_log, &DecisionLogView::moreRequested, this, &BrainContent::moreRequested);
    connect(m_log, &DecisionLogView::retryRequested, this, &BrainContent::retryRequested);
    m_loadedColumn->addWidget(m_log);

    auto *link = new ArrowLink(BrainDisplay::playbookLinkTitle());
    connect(link, &ArrowLink::clicked, this, &BrainContent::webRequested);
    m_link = link;
    m_loadedColumn->addWidget(m_link, 0, Qt::AlignLeft);
    return loaded;
}

void BrainContent::replace(QWidget *&part, QWidget *next, QVBoxLayout *layout, int index)
{
    // Deleting a widget also takes it out of its layout, so the parts below move up one place and
    // inserting at the same index puts them back. The deletion is immediate: no pointer into the
    // old part may be used afterwards. As part is a reference, the caller's member ends up on the
    // new widget.
    delete part;
    part = next;
    layout->insertWidget(index, next);
}

void BrainContent::setModel(const Model &model)
{
    const BrainDisplay::State state = BrainDisplay::state(model.overview, model.overviewFailed);
    Theme::setPresent(m_progress, state == BrainDisplay::State::loading);
    Theme::setPresent(m_failed, state == BrainDisplay::State::failed);
    Theme::setPresent(m_unavailable, state == BrainDisplay::State::unavailable);
    Theme::setPresent(m_loaded, state == BrainDisplay::State::loaded);
    // This branch and the loaded one dereference model.overview, so BrainDisplay::state() must
    // give unavailable only with a reason and loaded only with figures.
    if (state == BrainDisplay::State::unavailable) {
        m_unavailableLead->setContent(say("Brain"), say("Nothing learned yet"),
                                      unavailableText(*model.overview->reason()), false);
        // The answer held can be an older one whose refresh failed; the retry line then appears
        // under it.
        Theme::setPresent(m_unavailableFailure, model.overviewFailed);
    }
    if (state == BrainDisplay::State::loaded)
        showLoaded(model, *model.overview->value());
}

void BrainContent::showLoaded(const Model &model, const Overview &overview)
{
    const auto latest = BrainDisplay::latestCall(overview);
    m_latest->setText(latest.value_or(QString()));
    Theme::setPresent(m_latest, latest.has_value());
    m_range->setSelected(rawValue(model.range));
    m_headline->setText(BrainDisplay::headline(overview));
    m_summary->setText(BrainDisplay::summary(overview, model.range, model.business));
    Theme::setPresent(m_overviewFailure, model.overviewFailed);
    m_log->setState(model.page, model.pageFailed, model.logLoading, model.filters, model.shown, model.cash);

    // The money text of a fixed amount stands for the currency the parts are written in.
    Built built{overview, model.crossCheck, model.crossCheckFailed, model.cash(1234567)};
    // Without this, a model that differs only in the log, such as in its loading flag, would
    // rebuild everything below. A std::function cannot be compared, hence the sample text.
    // Whatever the parts below are drawn from must be in Built, or a change to it would not show.
    if (m_built == built)
        return;
    m_built = built;

    auto *tiles = new QWidget;
    auto *grid = new QGridLayout(tiles);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    const auto shownTiles = BrainDisplay::tiles(overview, model.cash);
    for (int i = 0; i < shownTiles.size(); ++i) {
        grid->addWidget(tileView(shownTiles[i]), 0, i);
        grid->setColumnStretch(i, 1);
    }
    replace(m_tiles, tiles, m_loadedColumn, 1);

    // A held cross-check wins over the failure flag. With neither, an empty widget still goes in,
    // since index 3 for the boxes counts on something at place 2.
    QWidget *check = nullptr;
    if (model.crossCheck) {
        auto *box = new SectionBox(say("Followed vs ignored"));
        auto *aside = new QWidget;
        auto *asideRow = new QHBoxLayout(aside);
        asideRow->setContentsMargins(0, 0, 0, 0);
        asideRow->setSpacing(4);
        asideRow->addWidget(Theme::label(BrainDisplay::crossCheckDates(*model.crossCheck), FontToken::caption,
                                         ColorToken::textSecondary));
        asideRow->addWidget(helpSymbol(crossCheckHelp(), say("How this is checked")));
        box->setAside(aside);
        auto *body = new QWidget;
        QVBoxLayout *bodyColumn = column(body, 12);
        auto *panels = new QHBoxLayout;
        panels->setSpacing(12);
        // Equal stretch shares the width between the panels, and the top alignment lets each keep
        // its own height.
        panels->addWidget(panelView(BrainDisplay::followedPanel(*model.crossCheck, model.cash)), 1, Qt::AlignTop);
        panels->addWidget(panelView(BrainDisplay::ignoredPanel(*model.crossCheck, model.cash)), 1, Qt::AlignTop);
        bodyColumn->addLayout(panels);
        bodyColumn->addWidget(Theme::wrappedLabel(crossCheckNote(*model.crossCheck, model.cash), FontToken::caption,
                                                  ColorToken::textSecondary));
        box->setContent(body);
        check = box;
    } else if (model.crossCheckFailed) {
        auto *failure = new InlineFailure(say("The followed-vs-ignored check"));
        connect(failure, &InlineFailure::retryRequested, this, &BrainContent::retryRequested);
        check = failure;
    } else {
        // Holds the place, hidden.
        check = new QWidget;
    }
    replace(m_crossCheck, check, m_loadedColumn, 2);
    // Has to follow replace(): m_crossCheck now points at the new widget, and presence set on the
    // old one would be gone with it.
    Theme::setPresent(m_crossCheck, model.crossCheck || model.crossCheckFailed);

    // This member and m_lessons are set again before replace() deletes the old pair they pointed
    // into, so neither is left dangling.
    m_weeks = new SectionBox(say("Week by week"));
    m_weeks->setAside(
        Theme::label(say("Share of graded calls proven right"), FontToken::caption, ColorToken::textSecondary));
    if (overview.weeks.isEmpty())
        m_weeks->setContent(
            Theme::wrappedLabel(say("No week has 7-day grades yet."), FontToken::body, ColorToken::textSecondary));
    else
        m_weeks->setContent(new WeekBars(BrainDisplay::recentWeeks(overview.weeks)));
    m_lessons = new SectionBox(say("By kind of call"));
    if (!overview.lessons.isEmpty()) {
        auto *lessons = new QWidget;
        QVBoxLayout *lessonColumn = column(lessons, 14);
        for (const Lesson &lesson : overview.lessons)
            lessonColumn->addWidget(new LessonRowView(lesson, model.cash));
        m_lessons->setContent(lessons);
    }
    replace(m_boxes, new BoxPair(m_weeks, m_lessons), m_loadedColumn, 3);
}

} // namespace kivo
