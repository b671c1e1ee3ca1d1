#include "insights/ui/SuggestionCard.h"

#include "kit/LocalizedText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"
#include "workspaces/UserCharacters.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace kivo {

namespace {

using Review = InsightsView::Proposal::Review;
using Decision = SuggestionReview::Decision;

ColorToken badgeColor(Review review)
{
    switch (review) {
    case Review::pendingReview:
        return ColorToken::accent;
    case Review::approved:
        return ColorToken::positive;
    case Review::rejected:
        return ColorToken::textTertiary;
    }
    return ColorToken::textSecondary;
}

QLabel *wrapped(const QString &text, FontToken font, ColorToken color)
{
    QLabel *label = Theme::label(text, font, color);
    label->setWordWrap(true);
    return label;
}

// The card may be gone when the answer comes: a recorded decision reloads the report.
QCoro::Task<> send(QPointer<SuggestionCard> card, SuggestionReview::Operation review, InsightsView::Proposal proposal,
                   Decision decision, QString note, std::function<void(std::optional<QString>)> done)
{
    auto task = review(std::move(proposal), decision, std::move(note));
    std::optional<QString> problem = co_await std::move(task);
    if (card)
        done(std::move(problem));
}

} // namespace

const QString &SuggestionCard::placeholder()
{
    static const QString text = localizedText(QStringLiteral("e.g. Worth a try before the sale"));
    return text;
}

SuggestionCard::SuggestionCard(const InsightsView::Suggestion &suggestion, SuggestionReview::Operation review,
                               QWidget *parent)
    : QFrame(parent), m_suggestion(suggestion), m_review(std::move(review))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(4);

    auto *head = new QHBoxLayout;
    head->addWidget(Theme::label(suggestion.kind, FontToken::caption, ColorToken::textSecondary), 0, Qt::AlignTop);
    head->addStretch();
    if (suggestion.proposal) {
        const Review state = suggestion.proposal->state;
        m_badge = Theme::label(InsightsView::Proposal::label(state), FontToken::caption, badgeColor(state));
        head->addWidget(m_badge, 0, Qt::AlignTop);
    }
    column->addLayout(head);
    column->addWidget(wrapped(suggestion.text, FontToken::bodyMedium, ColorToken::textPrimary));

    const std::pair<QString, std::optional<QString>> details[] = {
        {localizedText(QStringLiteral("Expected")), suggestion.effect},
        {localizedText(QStringLiteral("How you’ll know")), suggestion.measure},
        {localizedText(QStringLiteral("To undo")), suggestion.undo},
    };
    for (const auto &[label, value] : details) {
        if (!value)
            continue;
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        QLabel *name = wrapped(label, FontToken::body, ColorToken::textSecondary);
        name->setFixedWidth(110);
        row->addWidget(name, 0, Qt::AlignTop);
        row->addWidget(wrapped(*value, FontToken::body, ColorToken::textPrimary), 1, Qt::AlignTop);
        column->addLayout(row);
    }

    if (m_review && suggestion.proposal && suggestion.proposal->state == Review::pendingReview) {
        column->addSpacing(8);
        column->addWidget(buildControls());
        refresh();
    }
}

QWidget *SuggestionCard::buildControls()
{
    m_controls = new QWidget;
    auto *column = new QVBoxLayout(m_controls);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(wrapped(SuggestionReview::notePrompt(), FontToken::caption, ColorToken::textSecondary));

    m_note = new QPlainTextEdit;
    m_note->setPlaceholderText(placeholder());
    m_note->setAccessibleName(localizedText(QStringLiteral("Note for your decision")));
    m_note->setFont(Kivo::Fonts::body());
    m_note->setTabChangesFocus(true);
    m_note->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_note->document()->setDocumentMargin(0);
    m_note->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; border: 1px solid %2; border-radius: 6px;"
                                         " padding: 6px 8px; color: %3; }")
                              .arg(Kivo::surface1.name(QColor::HexArgb), Kivo::hairlineStrong.name(QColor::HexArgb),
                                   Kivo::textPrimary.name(QColor::HexArgb)));
    connect(m_note, &QPlainTextEdit::textChanged, this, &SuggestionCard::noteChanged);
    column->addWidget(m_note);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_approve = new QPushButton;
    Theme::setButtonStyle(m_approve, inlineButtonStyle(true));
    m_reject = new QPushButton;
    Theme::setButtonStyle(m_reject, inlineButtonStyle(false));
    m_problemLabel = wrapped(QString(), FontToken::caption, ColorToken::negative);
    buttons->addWidget(m_approve);
    buttons->addWidget(m_reject);
    buttons->addWidget(m_problemLabel, 1);
    // Keeps the buttons at the leading edge while there is no sentence beside them.
    buttons->addStretch();
    column->addLayout(buttons);
    connect(m_approve, &QPushButton::clicked, this, [this] { choose(Decision::approved); });
    connect(m_reject, &QPushButton::clicked, this, [this] { choose(Decision::rejected); });
    noteChanged();
    return m_controls;
}

QString SuggestionCard::note() const
{
    return m_note ? m_note->toPlainText() : QString();
}

void SuggestionCard::setNote(const QString &note)
{
    if (m_note)
        m_note->setPlainText(note);
}

bool SuggestionCard::hasNote() const
{
    return !note().trimmed().isEmpty();
}

void SuggestionCard::noteChanged()
{
    const QString text = m_note->toPlainText();
    if (UserCharacters::count(text) > SuggestionReview::noteLimit) {
        m_note->setPlainText(UserCharacters::prefix(text, SuggestionReview::noteLimit));
        m_note->moveCursor(QTextCursor::End);
        return; // setPlainText comes back here with the cut text
    }
    // Grows from one line to four, then scrolls.
    const int lines = std::clamp(int(m_note->document()->size().height()), 1, 4);
    const int lineHeight = QFontMetrics(m_note->font()).lineSpacing();
    m_note->setFixedHeight(lines * lineHeight + 12 + 2 + 4);
    m_note->setVerticalScrollBarPolicy(int(m_note->document()->size().height()) > 4 ? Qt::ScrollBarAsNeeded
                                                                                     : Qt::ScrollBarAlwaysOff);
    refresh();
}

void SuggestionCard::choose(Decision decision)
{
    if (m_working || !hasNote() || !m_review || !m_suggestion.proposal)
        return;
    m_working = decision;
    m_problem.reset();
    refresh();
    send(QPointer<SuggestionCard>(this), m_review, *m_suggestion.proposal, decision, note(),
         [this](std::optional<QString> problem) { answered(std::move(problem)); });
}

void SuggestionCard::answered(std::optional<QString> problem)
{
    m_problem = std::move(problem);
    m_working.reset();
    refresh();
}

void SuggestionCard::refresh()
{
    if (!m_controls)
        return;
    m_approve->setText(m_working == Decision::approved ? localizedText(QStringLiteral("Approving…"))
                                                       : localizedText(QStringLiteral("Approve")));
    m_reject->setText(m_working == Decision::rejected ? localizedText(QStringLiteral("Rejecting…"))
                                                      : localizedText(QStringLiteral("Reject")));
    const bool enabled = !m_working && hasNote();
    m_approve->setEnabled(enabled);
    m_reject->setEnabled(enabled);
    m_note->setReadOnly(m_working.has_value());
    m_note->setEnabled(!m_working);
    m_problemLabel->setText(m_problem.value_or(QString()));
    Theme::setPresent(m_problemLabel, m_problem.has_value());
}

void SuggestionCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = Kivo::canvas;
    fill.setAlphaF(fill.alphaF() * 0.5);
    painter.setPen(QPen(Kivo::hairline, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace kivo
