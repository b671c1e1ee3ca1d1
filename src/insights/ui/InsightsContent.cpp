/*
 * Shows the Insights page as two widgets in one column: a panel and, except in the upgrade state,
 * the past reports below it. The panel is an opened past report, the upgrade offer, the latest
 * report or the not-ready words. setData() and setPast() store new values and build widgets anew,
 * so what must outlast a rebuild is held apart from them: the opened limits in the choices object,
 * the focus and scroll position by setData() while it works. Links and the opening or closing of a
 * past report leave as signals.
 */
#include "insights/ui/InsightsContent.h"

#include "insights/ui/DraftCard.h"
#include "insights/ui/PastReportsBox.h"
#include "insights/ui/SuggestionCard.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/Theme.h"
#include "session/KivoWeb.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The widget at most `maxWidth` wide, on the leading edge. It sits beside a stretch so
// that wrapped text is measured at the width it is drawn: a column layout asks its items'
// heights at its own width, whatever their widest.
QWidget *capped(QWidget *widget, int maxWidth)
{
    widget->setMaximumWidth(maxWidth);
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    // With stretch 1 against 0 the widget takes the width first and the spacer gets what the cap
    // leaves over. At a cap of 640, a row 900 wide gives the widget 640 and the spacer 260, while
    // a row 500 wide gives the widget all 500.
    line->addWidget(widget, 1);
    line->addStretch(0);
    return row;
}

// A leading-aligned column, at most `maxWidth` wide when one is given.
QWidget *column(int maxWidth, QVBoxLayout **layout, int spacing = 6)
{
    auto *holder = new QWidget;
    auto *box = new QVBoxLayout(holder);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    *layout = box;
    // With a cap, the widget returned is the row around the holder, yet the layout handed out is
    // still the holder's own column, so callers fill both forms alike.
    return maxWidth > 0 ? capped(holder, maxWidth) : holder;
}

// The owner blockers as one caution banner.
class CautionBanner : public QWidget
{
public:
    explicit CautionBanner(const QString &text)
    {
        auto *row = new QVBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->addWidget(Theme::wrappedLabel(text, FontToken::body, ColorToken::textPrimary));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Kivo::withOpacity(Kivo::caution, 0.3), 1));
        painter.setBrush(Kivo::withOpacity(Kivo::caution, 0.08));
        // Inset by half a pixel, so the outline, 1 wide, falls inside the widget and is not cut
        // off at its edges.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The example card of the upgrade panel.
class ExampleCard : public QFrame
{
public:
    ExampleCard()
    {
        Theme::setSurface(this, Theme::Surface::box);
        setFixedWidth(340);
        setAccessibleName(localizedText(u"Example report"_s));
        auto *box = new QVBoxLayout(this);
        box->setContentsMargins(16, 16, 16, 16);
        box->setSpacing(10);
        box->addWidget(Theme::label(localizedText(u"Example"_s), FontToken::caption, ColorToken::textTertiary));
        for (const auto &[label, text] : InsightsDisplay::example()) {
            auto *pair = new QVBoxLayout;
            pair->setSpacing(2);
            pair->addWidget(Theme::label(label, FontToken::caption, ColorToken::textSecondary));
            pair->addWidget(Theme::wrappedLabel(text, FontToken::body, ColorToken::textPrimary));
            box->addLayout(pair);
        }
    }
};

QWidget *findingRow(const InsightsDisplay::Finding &finding)
{
    QVBoxLayout *box;
    QWidget *row = column(0, &box, 2);
    box->addWidget(Theme::wrappedLabel(finding.text, FontToken::body, ColorToken::textPrimary));
    box->addWidget(Theme::wrappedLabel(finding.sureLine(), FontToken::caption, ColorToken::textSecondary));
    if (const auto check = finding.checkLine())
        box->addWidget(Theme::wrappedLabel(*check, FontToken::caption, ColorToken::textSecondary));
    return row;
}

// One card of the drafts grid: a draft's state joined with one of its variants, under an id that
// becomes the card's object name.
struct DraftEntry
{
    QString id;
    QString state;
    InsightsDisplay::Variant variant;
};

QList<DraftEntry> draftEntries(const QList<InsightsDisplay::Draft> &drafts)
{
    QList<DraftEntry> entries;
    for (const auto &draft : drafts) {
        // A draft without variants still gets one card, made from a default variant, so its state
        // is not lost from the grid. A draft with the id d1 and two variants yields d1-0 and d1-1.
        const QList<InsightsDisplay::Variant> variants =
            draft.variants.isEmpty() ? QList<InsightsDisplay::Variant>{InsightsDisplay::Variant{}} : draft.variants;
        for (qsizetype i = 0; i < variants.size(); ++i)
            entries.append({draft.id + u'-' + QString::number(i), draft.state, variants[i]});
    }
    return entries;
}

} // namespace

// Without a choices object from the caller, the widget makes one as its own child, and the opened
// limits are then remembered only as long as the widget lives. An object passed in is used but not
// adopted.
InsightsContent::InsightsContent(const InsightsScreenData &data, SuggestionReview::Operation review,
                                 InsightsChoices *choices, QWidget *parent)
    : QWidget(parent)
    , m_data(data)
    , m_review(std::move(review))
    , m_choices(choices ? choices : new InsightsChoices(this))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(20);
    // The stretch has to stay last: the panel is inserted at index 0 and the history at index 1,
    // both above it, so spare height gathers at the bottom of the page.
    m_column->addStretch();
    rebuildPanel();
    rebuildHistory();
}

// The order of the steps matters. Scroll position and focus are read while the old widgets still
// stand, the new ones are then built and given the focus, and the scroll position is put back
// last, once the new height is known.
void InsightsContent::setData(const InsightsScreenData &data)
{
    m_data = data;
    QScrollBar *bar = nullptr;
    // Finds the nearest scroll area among the ancestors. Without one the rebuild still goes ahead
    // and only the scroll steps are left out.
    for (QWidget *up = parentWidget(); up && !bar; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(up))
            bar = area->verticalScrollBar();
    }
    const int position = bar ? bar->value() : 0;
    const auto focus = takeFocus();
    rebuildPanel();
    rebuildHistory();
    if (focus)
        giveFocus(*focus);
    if (bar) {
        // The new panels are laid out at once (a child added to a shown widget shows only
        // later), or the shorter page would pull the old place back to the top.
        for (QWidget *added : {m_panel, m_history}) {
            if (added)
                added->show();
        }
        // The null receiver delivers the waiting layout requests of all widgets, not just this
        // one's, so layouts pending elsewhere in the window run here too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        // A scroll bar clamps its value to its range: if the range still ended at 200, a position
        // of 600 would be cut to 200. So this must follow the layout above.
        bar->setValue(position);
    }
}

// Climbs from the focused widget to the suggestion card around it and remembers that card by its
// text, since the widget itself is about to be replaced. With the focus outside the panel it
// returns nothing and leaves the focus alone. With the focus in the panel but on no card, it
// clears the focus and returns a value without a card, for which giveFocus() does nothing.
std::optional<InsightsContent::HeldFocus> InsightsContent::takeFocus()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || !m_panel || !m_panel->isAncestorOf(focus))
        return std::nullopt;
    HeldFocus held;
    for (QWidget *up = focus; up && up != m_panel; up = up->parentWidget()) {
        if (auto *card = qobject_cast<SuggestionCard *>(up)) {
            held.card = card->suggestion().text;
            // The focused widget is not null here, so a match also proves that the card has a note
            // field before its cursor is read.
            held.inNote = focus == card->noteField();
            if (held.inNote)
                held.cursor = card->noteField()->textCursor().position();
            break;
        }
    }
    // Cleared rather than moved on: Qt would hand it to the next control of the page as
    // the panel goes, and the scroll area would jump there.
    focus->clearFocus();
    return held;
}

// Looks for the card with the remembered text in the new panel, so it must run after
// rebuildPanel(). If two suggestions have the same text the first one found gets the focus; if
// none has it, the focus stays cleared.
void InsightsContent::giveFocus(const HeldFocus &held)
{
    if (!held.card)
        return;
    for (SuggestionCard *card : m_panel->findChildren<SuggestionCard *>()) {
        if (card->suggestion().text != *held.card)
            continue;
        QPlainTextEdit *note = card->noteField();
        // The note gets the focus back only if it still exists and can be used; otherwise the card
        // does. isVisibleTo(card) asks whether the note would show whenever its card does, because
        // the new card may not be on screen yet.
        if (held.inNote && note && note->isEnabled() && note->isVisibleTo(card)) {
            note->setFocus(Qt::OtherFocusReason);
            QTextCursor cursor = note->textCursor();
            // The character count includes the separator that ends the document. A note of 5
            // characters counts 6, so its last cursor position is 5, and a held position of 9 in a
            // note that became shorter is lowered to 5.
            cursor.setPosition(std::min(held.cursor, int(note->document()->characterCount() - 1)));
            note->setTextCursor(cursor);
        } else {
            card->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
}

QWidget *InsightsContent::limitsBox(const QStringList &limits, const QString &key)
{
    auto *box = new LimitsDisclosure(limits);
    // A rebuild makes a new box, so its open state is read back from the choices under the key.
    // The latest report uses the same key each time and so stays open when newer data arrives,
    // while past reports have a key with their id. setOpen() does not emit toggled(), so this line
    // would not write to the choices even if it came after the connection.
    box->setOpen(m_choices->openLimits.contains(key));
    connect(box, &LimitsDisclosure::toggled, this, [this, key](bool open) {
        if (open)
            m_choices->openLimits.insert(key);
        else
            m_choices->openLimits.remove(key);
    });
    return box;
}

void InsightsContent::setPast(const std::optional<ReportHistory::Past> &past, const std::optional<QString> &opening,
                              const std::optional<QString> &pastProblem)
{
    // Compared before m_past is replaced, or the two would always be equal. When only the row
    // being opened or the problem text changes, the history alone is rebuilt.
    const bool panelChanged = past != m_past;
    m_past = past;
    m_opening = opening;
    m_pastProblem = pastProblem;
    // A note being typed in the latest report survives a row that opens and fails.
    if (panelChanged)
        rebuildPanel();
    rebuildHistory();
}

// An opened past report goes before every state, the upgrade one included. The report state
// without a report falls through to notReady(), so reportBody() is called only with a report at
// hand, and each path leaves a new panel behind.
void InsightsContent::rebuildPanel()
{
    retire(m_panel);
    const InsightsDisplay &view = m_data.view;
    if (m_past)
        m_panel = pastBody(*m_past);
    else if (view.state == InsightsDisplay::State::upgrade)
        m_panel = upgradePanel();
    else if (view.state == InsightsDisplay::State::report && view.report)
        m_panel = reportBody(*view.report);
    else
        m_panel = notReady();
    m_column->insertWidget(0, m_panel);
}

void InsightsContent::rebuildHistory()
{
    retire(m_history);
    // The upgrade state returns below without making a new box. setData() tests this pointer
    // before it shows the history, and one left over from the retired box would pass that test.
    m_history = nullptr;
    if (m_data.view.state == InsightsDisplay::State::upgrade)
        return;
    std::optional<QString> shown;
    if (m_past)
        shown = m_past->id;
    auto *box = new PastReportsBox(m_data, shown, m_opening, m_pastProblem);
    connect(box, &PastReportsBox::openPast, this, &InsightsContent::openPast);
    m_history = box;
    // Index 1 is the place right under the panel, so the panel must already be in the column; the
    // callers build it first or leave the present one standing.
    m_column->insertWidget(1, m_history);
}

QWidget *InsightsContent::reportBody(const InsightsDisplay::Report &report)
{
    const InsightsDisplay &view = m_data.view;
    QVBoxLayout *body;
    QWidget *panel = column(0, &body, 20);

    QVBoxLayout *head;
    QWidget *header = column(760, &head, 6);
    head->addWidget(Theme::label(m_data.reportHeading(), FontToken::caption, ColorToken::textSecondary));
    head->addWidget(Theme::wrappedLabel(report.summary, FontToken::lead, ColorToken::textPrimary));
    if (const auto status = view.statusLine())
        head->addWidget(Theme::wrappedLabel(*status, FontToken::body, ColorToken::textSecondary));
    // The prompt to review needs both: something pending, and a reader who may review it.
    if (view.pendingCount >= 1 && view.canReview) {
        head->addSpacing(4);
        head->addWidget(
            Theme::wrappedLabel(InsightsDisplay::reviewPrompt(), FontToken::caption, ColorToken::textTertiary));
    }
    body->addWidget(header);

    if (!view.blockers.isEmpty())
        body->addWidget(new CautionBanner(view.blockers.join(u' ')));

    // A reader who may not review gets cards with an empty operation in place of m_review.
    body->addWidget(reportColumns(report, view.canReview ? m_review : SuggestionReview::Operation(), true));

    if (!view.drafts.isEmpty()) {
        auto *box = new SectionBox(localizedText(u"Ad drafts"_s), true);
        box->setAside(Theme::label(localizedText(u"Not published"_s), FontToken::caption, ColorToken::textSecondary));
        auto *grid = new QWidget;
        auto *cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(12);
        // Equal stretch gives both columns the same share of the width, also when a lone card
        // leaves the second one empty.
        cells->setColumnStretch(0, 1);
        cells->setColumnStretch(1, 1);
        const auto entries = draftEntries(view.drafts);
        for (qsizetype i = 0; i < entries.size(); ++i) {
            auto *card = new DraftCard(entries[i].state, entries[i].variant);
            card->setObjectName(entries[i].id);
            // Cards fill the grid row by row, two to a row: the entry with index 3 goes to row 1,
            // column 1.
            cells->addWidget(card, int(i / 2), int(i % 2));
        }
        box->setContent(grid);
        body->addWidget(box);
    }

    if (!report.limits.isEmpty())
        body->addWidget(limitsBox(report.limits, u"latest"_s));

    auto *evidence = new ArrowLink(InsightsDisplay::evidenceLink());
    connect(evidence, &ArrowLink::clicked, this, [this] { Q_EMIT openURL(KivoWeb::reports()); });
    body->addWidget(evidence, 0, Qt::AlignLeft);
    return panel;
}

// Serves the latest report and past ones alike. Only the latest sets current, which hands the
// cards the kept choices and lets the note about a failed review status appear; for a past report
// the cards get neither the choices nor a review operation.
QWidget *InsightsContent::reportColumns(const InsightsDisplay::Report &report, SuggestionReview::Operation review,
                                        bool current)
{
    auto *row = new QWidget;
    auto *boxes = new QHBoxLayout(row);
    boxes->setContentsMargins(0, 0, 0, 0);
    boxes->setSpacing(16);

    auto *findings = new SectionBox(localizedText(u"What’s going on"_s), true);
    if (report.findings.isEmpty()) {
        findings->setContent(new EmptyNote(localizedText(u"No findings in this report"_s)));
    } else {
        QVBoxLayout *list;
        QWidget *holder = column(0, &list, 12);
        for (const auto &finding : report.findings)
            list->addWidget(findingRow(finding));
        findings->setContent(holder);
    }

    auto *suggestions = new SectionBox(localizedText(u"What to try"_s), true);
    if (current && m_data.operatingFailed)
        suggestions->setAside(
            Theme::label(localizedText(u"Review status unavailable"_s), FontToken::caption, ColorToken::negative));
    if (report.suggestions.isEmpty()) {
        suggestions->setContent(new EmptyNote(localizedText(u"No changes suggested"_s),
                                              localizedText(u"This report found nothing worth changing right now."_s)));
    } else {
        QVBoxLayout *list;
        QWidget *holder = column(0, &list, 10);
        for (const auto &suggestion : report.suggestions)
            list->addWidget(new SuggestionCard(suggestion, review, current ? &m_choices->cards() : nullptr));
        suggestions->setContent(holder);
    }
    // Equal stretch splits the width in half, and the top alignment lets each box keep its own
    // height instead of growing with its taller neighbour.
    boxes->addWidget(findings, 1, Qt::AlignTop);
    boxes->addWidget(suggestions, 1, Qt::AlignTop);
    return row;
}

// An attempt that produced no report still has a page: the way back, its heading and the reason,
// or a stock sentence if no reason was stored. The columns and the limits are added only when
// there is a report to fill them.
QWidget *InsightsContent::pastBody(const ReportHistory::Past &past)
{
    QVBoxLayout *body;
    QWidget *panel = column(0, &body, 20);

    QVBoxLayout *head;
    QWidget *header = column(760, &head, 6);
    auto *back = new RowButton;
    back->setButtonStyle(ButtonStyle::quiet);
    back->addSymbol(u"chevron.left"_s, 9, SymbolWeight::semibold);
    back->addText(localizedText(u"Back to the latest report"_s));
    // The signal only asks. The past report stays in the panel until setPast() is called without
    // one.
    connect(back, &RowButton::clicked, this, [this] { Q_EMIT closePast(); });
    head->addWidget(back, 0, Qt::AlignLeft);
    head->addWidget(Theme::label(past.heading(), FontToken::caption, ColorToken::textSecondary));
    if (past.report) {
        head->addWidget(Theme::wrappedLabel(past.report->summary, FontToken::lead, ColorToken::textPrimary));
        head->addWidget(Theme::wrappedLabel(
            localizedText(u"Saved from this report, not a live check. Opening it carries nothing out."_s),
            FontToken::caption, ColorToken::textTertiary));
    } else {
        head->addWidget(
            Theme::wrappedLabel(past.reason.value_or(localizedText(u"No report was produced by this attempt."_s)),
                                FontToken::body, ColorToken::textPrimary));
    }
    body->addWidget(header);
    if (past.report) {
        body->addWidget(reportColumns(*past.report, {}, false));
        if (!past.report->limits.isEmpty())
            body->addWidget(limitsBox(past.report->limits, u"past:"_s + past.id));
    }
    return panel;
}

QWidget *InsightsContent::upgradePanel()
{
    const InsightsDisplay &view = m_data.view;
    auto *panel = new QWidget;
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(32);

    QVBoxLayout *pitch;
    QWidget *left = column(460, &pitch, 8);
    pitch->addWidget(Theme::label(localizedText(u"Insights"_s), FontToken::caption, ColorToken::textSecondary));
    pitch->addWidget(Theme::wrappedLabel(view.title, FontToken::lead, ColorToken::textPrimary));
    if (view.body)
        pitch->addWidget(Theme::wrappedLabel(*view.body, FontToken::body, ColorToken::textSecondary));
    // The button needs both the upgrade entry and its cta. Without them the panel keeps its words
    // and the example card but offers no way to the plans.
    if (view.upgrade && view.upgrade->cta) {
        auto *plans = new ExternalButton(localizedText(u"See plans"_s), true);
        plans->setObjectName(u"seePlans"_s);
        connect(plans, &ExternalButton::clicked, this, [this] { Q_EMIT openURL(KivoWeb::billing()); });
        pitch->addWidget(plans, 0, Qt::AlignLeft);
    }
    pitch->addWidget(
        Theme::wrappedLabel(InsightsDisplay::freeStaysFree(), FontToken::caption, ColorToken::textTertiary));
    pitch->addStretch();
    row->addWidget(left, 1, Qt::AlignTop);
    row->addWidget(new ExampleCard, 0, Qt::AlignTop);
    row->addStretch();
    return panel;
}

// The panel for whatever rebuildPanel() has no other page for. Blockers add a box that lists them,
// with a link that asks for the connections; the link to the history is there with or without
// them.
QWidget *InsightsContent::notReady()
{
    const InsightsDisplay &view = m_data.view;
    QVBoxLayout *body;
    QWidget *panel = column(0, &body, 16);

    QVBoxLayout *lead;
    QWidget *words = column(640, &lead, 6);
    lead->addWidget(Theme::label(localizedText(u"Insights"_s), FontToken::caption, ColorToken::textSecondary));
    lead->addWidget(Theme::wrappedLabel(view.title, FontToken::lead, ColorToken::textPrimary));
    if (view.body)
        lead->addWidget(Theme::wrappedLabel(*view.body, FontToken::body, ColorToken::textSecondary));
    body->addWidget(words);

    if (!view.blockers.isEmpty()) {
        auto *box = new SectionBox(localizedText(u"Before the next report"_s), true);
        QVBoxLayout *list;
        QWidget *holder = column(0, &list, 8);
        for (const QString &blocker : view.blockers)
            list->addWidget(Theme::wrappedLabel(blocker, FontToken::body, ColorToken::textPrimary));
        auto *check = new ArrowLink(localizedText(u"Check connections"_s));
        connect(check, &ArrowLink::clicked, this, [this] { Q_EMIT openConnections(); });
        list->addWidget(check, 0, Qt::AlignLeft);
        box->setContent(holder);
        // Capped at the same 640 as the words above, so neither runs wider than the other on a
        // broad page.
        body->addWidget(capped(box, 640));
    }

    auto *history = new ArrowLink(InsightsDisplay::historyLink());
    connect(history, &ArrowLink::clicked, this, [this] { Q_EMIT openURL(KivoWeb::reports()); });
    body->addWidget(history, 0, Qt::AlignLeft);
    return panel;
}

} // namespace kivo
