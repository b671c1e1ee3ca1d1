/*
 * Lays out the card once from the review's change and afterwards updates the same widgets in
 * place. The approval box and the two buttons call the review model, and its changed signal runs
 * refresh(), which copies the model's state back into them. Whether a change is confirmed, running
 * or failed is thus decided by the model.
 */
#include "changes/ui/ChangeReviewView.h"

#include "changes/ChangeReviewModel.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ConfirmBox.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

// The review must not be null here. Later it may go before the card does, hence the guarded
// pointer in the handlers.
ChangeReviewView::ChangeReviewView(ChangeReviewModel *review, QWidget *parent)
    : ChangeCard(Kivo::canvas, Kivo::hairline, parent), m_review(review)
{
    setAccessibleName(localizedText(u"Review this change"_s));
    const AdChanges::Change &change = review->change();
    const auto words =
        AdChanges::words(change.action, change.object, change.targetName, change.currency, change.before, change.after);
    // Kept because refresh() replaces the button's text during the request and has to put it back.
    m_approveLabel = controlText(words.approveLabel);

    auto *changeLine = Theme::label(words.change, FontToken::bodyMedium, ColorToken::textPrimary);
    lines()->addWidget(changeLine);
    if (const auto account = review->accountLine()) {
        auto *accountLine = Theme::label(*account, FontToken::caption, ColorToken::textSecondary);
        accountLine->setWordWrap(true);
        lines()->addWidget(accountLine);
    }
    auto *warning = Theme::label(change.warning, FontToken::caption, ColorToken::textSecondary);
    warning->setWordWrap(true);
    lines()->addWidget(warning);

    // The id goes between the two parts of the sentence: "A ", 123 and " B" give "A 123 B".
    // value() yields an empty string for a part that is absent.
    const QString sentence = words.confirm.value(0) + change.targetID + words.confirm.value(1);
    m_approval = new ConfirmBox(sentence);
    // The id stands out in a monospaced face; the rest stays plain text.
    m_approval->labelView()->setTextFormat(Qt::RichText);
    // The label now reads markup, so each piece is escaped before it is joined; a "<" in the text
    // would otherwise start a tag.
    m_approval->labelView()->setText(words.confirm.value(0).toHtmlEscaped()
                                     + u"<span style=\"font-family: monospace; font-size: 11px; font-weight: 600;\">"_s
                                     + change.targetID.toHtmlEscaped() + u"</span>"_s
                                     + words.confirm.value(1).toHtmlEscaped());
    lines()->addWidget(m_approval);
    connect(m_approval, &ConfirmBox::toggled, this, [this](bool on) {
        if (m_review)
            m_review->setConfirmed(on);
    });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_approve = new QPushButton(m_approveLabel);
    Theme::setButtonStyle(m_approve, inlineButtonStyle(true));
    m_cancel = new QPushButton(localizedText(u"Cancel"_s));
    Theme::setButtonStyle(m_cancel, inlineButtonStyle(false));
    buttons->addWidget(m_approve);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    lines()->addLayout(buttons);
    connect(m_approve, &QPushButton::clicked, this, [this] {
        if (m_review)
            m_review->apply();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (m_review)
            m_review->cancel();
    });

    m_failure = Theme::label(QString(), FontToken::caption, ColorToken::negative);
    m_failure->setWordWrap(true);
    lines()->addWidget(m_failure);

    connect(review, &ChangeReviewModel::changed, this, &ChangeReviewView::refresh);
    // The review may already be confirmed or running when a card is drawn for it, so its state is
    // applied at once. This needs all the widgets above to exist.
    refresh();
}

void ChangeReviewView::refresh()
{
    if (!m_review)
        return;
    const ChangeReviewModel &review = *m_review;
    // If the box and the model disagree, the model wins.
    if (m_approval->isChecked() != review.confirmed())
        m_approval->setChecked(review.confirmed());
    // Before an attempt, a confirmed review can be approved. During it the box and both buttons
    // are off and the button shows the progress text. Once it has ended, Cancel alone comes back,
    // so the same review cannot be approved twice.
    m_approval->setEnabled(!review.attempted() && !review.busy());
    m_approve->setText(review.busy() && review.attempted() ? localizedText(u"Checking with Meta…"_s) : m_approveLabel);
    m_approve->setEnabled(review.confirmed() && !review.attempted() && !review.busy());
    m_cancel->setEnabled(!review.busy());
    m_failure->setText(review.failure().value_or(QString()));
    Theme::setPresent(m_failure, review.failure().has_value());
}

} // namespace kivo
