#pragma once

#include "insights/InsightsDisplay.h"
#include "insights/SuggestionCardStates.h"
#include "insights/SuggestionReview.h"

#include <QFrame>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivo {

// One suggestion of the report: its kind and review badge, the text and its details,
// and, while its proposal waits for the owner and a decision operation is given, a note
// field (required) with Approve and Reject. Without `states` the card keeps its own.
class SuggestionCard : public QFrame
{
    Q_OBJECT

public:
    SuggestionCard(const InsightsDisplay::Suggestion &suggestion, SuggestionReview::Operation review,
                   SuggestionCardStates *states = nullptr, QWidget *parent = nullptr);

    static const QString &placeholder();

    QString note() const;
    void setNote(const QString &note);
    bool hasNote() const;
    const InsightsDisplay::Suggestion &suggestion() const { return m_suggestion; }
    // The decision being sent for the proposal.
    std::optional<SuggestionReview::Decision> working() const;
    // The decision the service recorded for the proposal while the report still lists
    // it as waiting.
    std::optional<SuggestionReview::Decision> recorded() const;
    std::optional<QString> problem() const;

    // The approve and reject action; does nothing while sending or without a note.
    void choose(SuggestionReview::Decision decision);

    QLabel *badge() const { return m_badge; }
    QWidget *controls() const { return m_controls; }
    QPlainTextEdit *noteField() const { return m_note; }
    QPushButton *approveButton() const { return m_approve; }
    QPushButton *rejectButton() const { return m_reject; }
    QLabel *problemLabel() const { return m_problemLabel; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildControls();
    void noteChanged();
    void refresh();
    const SuggestionCardStates::Sent *sent() const;

    InsightsDisplay::Suggestion m_suggestion;
    SuggestionReview::Operation m_review;
    SuggestionCardStates *m_states;
    QLabel *m_badge = nullptr;
    QWidget *m_controls = nullptr;
    QPlainTextEdit *m_note = nullptr;
    QPushButton *m_approve = nullptr;
    QPushButton *m_reject = nullptr;
    QLabel *m_problemLabel = nullptr;
};

} // namespace kivo
