/*
 * Draws one suggestion and, while its proposal awaits an answer, a note field with approve and
 * reject buttons. What must outlast the card sits in SuggestionCardStates: notes and problems are
 * keyed by the suggestion's text, sent decisions by the proposal's id. choose() marks the proposal
 * as sent and starts send(), which waits for the service and writes the outcome back to the
 * states. Both emit changed, and refresh() redraws every card on those states from them, so the
 * card that sent a decision need not be the one that shows the answer.
 */
#include "insights/ui/SuggestionCard.h"

#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

using Review = InsightsDisplay::Proposal::Review;
using Decision = SuggestionReview::Decision;

ColorToken badgeColor(Review review)
{
    switch (review) {
    case Review::pendingReview: return ColorToken::accent;
    case Review::approved: return ColorToken::positive;
    case Review::rejected: return ColorToken::textTertiary;
    }
    // Reached only by a value outside the three cases above.
    return ColorToken::textSecondary;
}

// Whatever is not an approval counts as a rejection, so a further kind of decision would need its
// own case here.
Review outcome(Decision decision)
{
    return decision == Decision::approved ? Review::approved : Review::rejected;
}

// The states outlive the card that sent the decision: a recorded decision reloads the
// report, which draws a new card that shows the answer.
QCoro::Task<> send(QPointer<SuggestionCardStates> states, SuggestionReview::Operation review,
                   InsightsDisplay::Proposal proposal, Decision decision, QString note, QString key)
{
    // Stays empty when the decision was recorded. A returned sentence and a thrown error both fill
    // it and end on the same failure path.
    std::optional<QString> problem;
    try {
        auto task = review(proposal, decision, std::move(note));
        problem = co_await std::move(task);
    } catch (const Error &) {
        problem = SuggestionReview::notSaved();
    }
    if (!states)
        co_return;
    if (problem) {
        // Dropping the entry is what allows another try, as choose() refuses a proposal that still
        // has one.
        states->sent.remove(proposal.id);
        states->problems.insert(key, *problem);
    } else {
        // The entry stays, so a card drawn anew from a report that still says pending shows the
        // decision and cannot send it twice.
        states->sent[proposal.id].recorded = true;
    }
    Q_EMIT states->changed();
}

} // namespace

const QString &SuggestionCard::placeholder()
{
    static const QString text = localizedText(u"e.g. Worth a try before the sale"_s);
    return text;
}

// Without shared states the card makes its own as a child, and its notes and decisions then end
// with it.
SuggestionCard::SuggestionCard(const InsightsDisplay::Suggestion &suggestion, SuggestionReview::Operation review,
                               SuggestionCardStates *states, QWidget *parent)
    : QFrame(parent)
    , m_suggestion(suggestion)
    , m_review(std::move(review))
    , m_states(states ? states : new SuggestionCardStates(this))
{
    connect(m_states, &SuggestionCardStates::changed, this, &SuggestionCard::refresh);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);

    auto *head = new QHBoxLayout;
    head->addWidget(Theme::label(suggestion.kind, FontToken::caption, ColorToken::textSecondary), 0, Qt::AlignTop);
    head->addStretch();
    // The badge exists only together with a proposal; refresh() relies on that when it reads the
    // proposal after checking just the badge.
    if (suggestion.proposal) {
        const Review state = suggestion.proposal->state;
        m_badge = Theme::label(InsightsDisplay::Proposal::label(state), FontToken::caption, badgeColor(state));
        head->addWidget(m_badge, 0, Qt::AlignTop);
    }
    column->addLayout(head);
    column->addWidget(Theme::wrappedLabel(suggestion.text, FontToken::bodyMedium, ColorToken::textPrimary));

    const std::pair<QString, std::optional<QString>> details[] = {
        {localizedText(u"Expected"_s), suggestion.effect},
        {localizedText(u"How you’ll know"_s), suggestion.measure},
        {localizedText(u"To undo"_s), suggestion.undo},
    };
    // A detail without a value gets no row, not an empty one.
    for (const auto &[label, value] : details) {
        if (!value)
            continue;
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *name = Theme::wrappedLabel(label, FontToken::body, ColorToken::textSecondary);
        // One fixed width for the names makes the values start at the same edge in each row.
        name->setFixedWidth(110);
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(Theme::wrappedLabel(*value, FontToken::body, ColorToken::textPrimary), 1, Qt::AlignTop);
        column->addLayout(row);
    }

    // A decision still in flight does not prevent the controls: they are built and refresh() shows
    // them turned off, ready again should sending fail.
    if (m_review && suggestion.proposal && suggestion.proposal->state == Review::pendingReview && !recorded()) {
        column->addSpacing(8);
        column->addWidget(buildControls());
    }
    // The states may have changed before this card existed, so it reads them once itself. For a
    // card without controls this is the first refresh.
    refresh();
}

QWidget *SuggestionCard::buildControls()
{
    m_controls = new QWidget;
    auto *column = new QVBoxLayout(m_controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(
        Theme::wrappedLabel(SuggestionReview::notePrompt(), FontToken::caption, ColorToken::textSecondary));

    m_note = new QPlainTextEdit;
    m_note->setPlaceholderText(placeholder());
    m_note->setAccessibleName(localizedText(u"Note for your decision"_s));
    m_note->setFont(Kivo::Fonts::body());
    // Tab leads on to the buttons instead of typing a tab into the note.
    m_note->setTabChangesFocus(true);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->document()->setDocumentMargin(0);
    m_note->setStyleSheet(u"QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                          " padding: 6px 8px; color: %3; }"_s.arg(Kivo::surface1.name(QColor::HexArgb),
                                                                  Kivo::hairlineStrong.name(QColor::HexArgb),
                                                                  Kivo::textPrimary.name(QColor::HexArgb)));
    // The kept note is restored before textChanged is connected, because noteChanged() ends in
    // refresh(), which uses buttons and a label not yet created here.
    m_note->setPlainText(m_states->notes.value(m_suggestion.text));
    m_note->moveCursor(QTextCursor::End);
    connect(m_note, &QPlainTextEdit::textChanged, this, &SuggestionCard::noteChanged);
    column->addWidget(m_note);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_approve = new QPushButton;
    Theme::setButtonStyle(m_approve, inlineButtonStyle(true));
    m_reject = new QPushButton;
    Theme::setButtonStyle(m_reject, inlineButtonStyle(false));
    m_problemLabel = Theme::wrappedLabel(QString(), FontToken::caption, ColorToken::negative);
    buttons->addWidget(m_approve);
    buttons->addWidget(m_reject);
    buttons->addWidget(m_problemLabel, 1);
    // Keeps the buttons at the leading edge while there is no sentence beside them.
    buttons->addStretch();
    column->addLayout(buttons);
    connect(m_approve, &QPushButton::clicked, this, [this] { choose(Decision::approved); });
    connect(m_reject, &QPushButton::clicked, this, [this] { choose(Decision::rejected); });
    // Comes last, when all the controls exist: it sets the first height of the note and the state
    // of the buttons.
    noteChanged();
    return m_controls;
}

// Empty for a card without controls, so hasNote() is false there too.
QString SuggestionCard::note() const
{
    return m_note ? m_note->toPlainText() : QString();
}

// The change signal takes the text through noteChanged(), so the limit and the stored copy apply
// as if it had been typed.
void SuggestionCard::setNote(const QString &note)
{
    if (m_note)
        m_note->setPlainText(note);
}

// A note of spaces alone does not count, though a note that does count is stored and sent
// untrimmed.
bool SuggestionCard::hasNote() const
{
    return !note().trimmed().isEmpty();
}

void SuggestionCard::noteChanged()
{
    const QString text = m_note->toPlainText();
    // Count and cut must agree on what a character is: the cut text has to pass this check on the
    // second run, or the two calls would repeat without end.
    if (UserCharacters::count(text) > SuggestionReview::noteLimit) {
        m_note->setPlainText(UserCharacters::prefix(text, SuggestionReview::noteLimit));
        // Setting the text puts the cursor at the start, so it goes back to the end where typing
        // can continue.
        m_note->moveCursor(QTextCursor::End);
        return; // setPlainText comes back here with the cut text
    }
    // An emptied note is removed, so the states hold only notes with text.
    if (text.isEmpty())
        m_states->notes.remove(m_suggestion.text);
    else
        m_states->notes.insert(m_suggestion.text, text);
    // Grows from one line to four, then scrolls.
    const int lines = std::clamp(int(m_note->document()->size().height()), 1, 4);
    const int lineHeight = QFontMetrics(m_note->font()).lineSpacing();
    // A plain text edit's document gives its height in lines, hence the multiplication. The 12 is
    // the style sheet's 6px padding above and below, the 2 its two borders. With a line spacing of
    // 17, three lines give 51 + 18 = 69.
    m_note->setFixedHeight(lines * lineHeight + 12 + 2 + 4);
    m_note->setVerticalScrollBarPolicy(int(m_note->document()->size().height()) > 4 ? Qt::ScrollBarAsNeeded
                                                                                    : Qt::ScrollBarAlwaysOff);
    // The buttons depend on there being a note, so each edit re-evaluates them.
    refresh();
}

// Null when there is no proposal or nothing was sent for it. The pointer leads into the shared
// container, so don't keep it across a change to the entries.
const SuggestionCardStates::Sent *SuggestionCard::sent() const
{
    if (!m_suggestion.proposal)
        return nullptr;
    const auto found = m_states->sent.constFind(m_suggestion.proposal->id);
    return found == m_states->sent.cend() ? nullptr : &*found;
}

std::optional<Decision> SuggestionCard::working() const
{
    const auto *decision = sent();
    return decision && !decision->recorded ? std::optional<Decision>(decision->decision) : std::nullopt;
}

// Counts only while the report still says pending; once a reload brings the real state, that state
// is shown instead. A non-null sent() also guarantees the proposal read here.
std::optional<Decision> SuggestionCard::recorded() const
{
    const auto *decision = sent();
    if (!decision || !decision->recorded || m_suggestion.proposal->state != Review::pendingReview)
        return std::nullopt;
    return decision->decision;
}

std::optional<QString> SuggestionCard::problem() const
{
    // The key must be the one choose() passes to send(), the suggestion's text.
    const auto found = m_states->problems.constFind(m_suggestion.text);
    return found == m_states->problems.cend() ? std::nullopt : std::optional<QString>(*found);
}

void SuggestionCard::choose(Decision decision)
{
    // A proposal in flight or recorded, also from a card drawn before a reload, is not sent again.
    if (!m_controls || sent() || !hasNote() || !m_review || !m_suggestion.proposal)
        return;
    // Marked before sending starts, with false for not yet recorded, so a second click or another
    // card for the same proposal stops at the check above.
    m_states->sent.insert(m_suggestion.proposal->id, {decision, false});
    m_states->problems.remove(m_suggestion.text);
    Q_EMIT m_states->changed();
    // The task's handle is dropped and the sending runs on. It gets a guarded pointer to the
    // states and copies of the rest, so it needs nothing from the card.
    send(QPointer<SuggestionCardStates>(m_states), m_review, *m_suggestion.proposal, decision, note(),
         m_suggestion.text);
}

void SuggestionCard::refresh()
{
    const auto decided = recorded();
    if (m_badge) {
        // Until the report is read again, the card shows the decision the service recorded.
        const Review state = decided ? outcome(*decided) : m_suggestion.proposal->state;
        m_badge->setText(InsightsDisplay::Proposal::label(state));
        Theme::setTextColor(m_badge, badgeColor(state));
    }
    if (!m_controls)
        return;
    const auto working = this->working();
    // An empty note turns off the buttons but not the field, so the focus check below spares the
    // field: deleting the last letter must not end the typing.
    const bool enabled = !working && !decided && hasNote();
    // Qt hands the focus of a control that turns off to the next one and scrolls there;
    // the card keeps it instead, so the reader stays at the card just acted on.
    if (QWidget *focus = QApplication::focusWidget();
        focus && m_controls->isAncestorOf(focus) && (working || decided || (!enabled && focus != m_note)))
        setFocus(Qt::OtherFocusReason);
    // Hiding and disabling come after the focus was moved, since Qt passes the focus on at the
    // moment a control goes.
    Theme::setPresent(m_controls, !decided);
    m_approve->setText(working == Decision::approved ? localizedText(u"Approving…"_s) : localizedText(u"Approve"_s));
    m_reject->setText(working == Decision::rejected ? localizedText(u"Rejecting…"_s) : localizedText(u"Reject"_s));
    m_approve->setEnabled(enabled);
    m_reject->setEnabled(enabled);
    // The note is locked while its decision is on the way. After a failure the sent entry is gone,
    // so the field opens again with its text intact.
    m_note->setReadOnly(working.has_value());
    m_note->setEnabled(!working);
    const auto problem = this->problem();
    m_problemLabel->setText(problem.value_or(QString()));
    Theme::setPresent(m_problemLabel, problem.has_value());
}

void SuggestionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Kivo::hairline, 1));
    painter.setBrush(Kivo::withOpacity(Kivo::canvas, 0.5));
    // The half pixel inset keeps the one pixel outline wholly inside the widget, where it would
    // otherwise be cut at the edges.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace kivo
