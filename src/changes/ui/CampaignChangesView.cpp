/*
 * Turns the state of a CampaignChangeModel into widgets and sends clicks back to it. A change of
 * the model normally rebuilds the whole content and swaps it in, so what the user sees is drawn
 * from the model and not from earlier widgets. Typing in the amount field is the exception: there
 * the content stays and just the review button is updated. The panel shares ownership of the model
 * and has it load on show, while the view holds a guarded pointer that it checks before each use
 * in a click.
 */
#include "changes/ui/CampaignChangesView.h"

#include "changes/CampaignChangeModel.h"
#include "changes/ui/ChangeResultView.h"
#include "changes/ui/ChangeReviewView.h"
#include "kit/LocalizedText.h"
#include "kit/ui/AmountField.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/Layouts.h"
#include "kit/ui/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QPushButton *inlineButton(const QString &title, bool accent)
{
    auto *button = new QPushButton(controlText(title));
    Theme::setButtonStyle(button, inlineButtonStyle(accent));
    return button;
}

} // namespace

CampaignChangesView::CampaignChangesView(CampaignChangeModel *model, QWidget *parent)
    : QFrame(parent), m_model(model), m_layout(new QVBoxLayout(this))
{
    Theme::setSurface(this, Theme::Surface::outline);
    setAccessibleName(localizedText("Change this campaign on Meta"));
    m_layout->setContentsMargins(12, 12, 12, 12);
    connect(model, &CampaignChangeModel::changed, this, [this] {
        // A keystroke in the amount field only changes whether the amount can be reviewed.
        if (m_typing) {
            // The button pointer is null while the budget form is not shown.
            if (m_reviewButton && m_model)
                m_reviewButton->setEnabled(!m_model->busy() && m_model->amountValue().has_value());
            return;
        }
        rebuild();
    });
    rebuild();
}

// The search is recursive, so it also reaches the buttons inside the review and result cards, and
// the first match wins. Titles are compared with the text on the button, which inlineButton has
// passed through controlText.
QPushButton *CampaignChangesView::button(const QString &title) const
{
    if (!m_content)
        return nullptr;
    for (auto *button : m_content->findChildren<QPushButton *>()) {
        if (button->text() == title)
            return button;
    }
    return nullptr;
}

QString CampaignChangesView::liveText() const
{
    return m_live ? m_live->text() : QString();
}

void CampaignChangesView::amountEdited(const QString &text)
{
    if (!m_model)
        return;
    // The flag must be up before setAmount, because the model's changed signal arrives during that
    // call. Without it the handler would rebuild the content and replace the field under the
    // user's cursor with each keystroke.
    m_typing = true;
    m_model->setAmount(text);
    m_typing = false;
}

void CampaignChangesView::rebuild()
{
    if (!m_model)
        return;
    const CampaignChangeModel &model = *m_model;
    // The old content is held until the new one is complete, and swapIn then exchanges the two.
    QWidget *old = m_content;
    m_content = offScreenPart(m_layout);
    auto *blocks = new QVBoxLayout(m_content);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(12);

    auto *liveBlock = new QVBoxLayout;
    liveBlock->setSpacing(2);
    liveBlock->addWidget(Theme::label(localizedText("On Meta now"), FontToken::caption, ColorToken::textSecondary));
    // A target wins over a problem. With neither, the line says Meta is being checked, even before
    // the load has begun.
    if (model.target())
        m_live = Theme::label(AdChanges::liveLine(*model.target()), FontToken::bodyMedium, ColorToken::textPrimary);
    else if (model.targetProblem())
        m_live = Theme::wrappedLabel(*model.targetProblem(), FontToken::body, ColorToken::textPrimary);
    else
        m_live = Theme::label(localizedText("Checking Meta…"), FontToken::body, ColorToken::textSecondary);
    liveBlock->addWidget(m_live);
    blocks->addLayout(liveBlock);

    // The choice of ad account goes away as soon as a target is known.
    if (model.accountChoice() && !model.target()) {
        auto *choice = new QVBoxLayout;
        choice->setSpacing(8);
        choice->addWidget(Theme::wrappedLabel(AdChanges::accountChoiceLine(*model.accountChoice()), FontToken::caption,
                                              ColorToken::textSecondary));
        auto *use = inlineButton(localizedText("Use this ad account for changes"), true);
        use->setEnabled(!model.busy() && !model.checking());
        connect(use, &QPushButton::clicked, this, [this] {
            if (m_model)
                m_model->useAccount();
        });
        choice->addWidget(use, 0, Qt::AlignLeft);
        blocks->addLayout(choice);
    }

    // Both may still point into the old content, so they are cleared before the form is perhaps
    // built again. Otherwise the typing handler could go on working with a button that is no
    // longer part of the view.
    m_amountField = nullptr;
    m_reviewButton = nullptr;
    // An open review takes the place of the actions and the budget form, so no second change can
    // be started beside it. The check for a target is also what lets actions() dereference it.
    if (model.target() && !model.review()) {
        blocks->addWidget(actions());
        if (model.editing())
            blocks->addWidget(budgetForm());
    }

    if (model.review())
        blocks->addWidget(new ChangeReviewView(model.review()));

    if (model.result()) {
        auto *result = new ChangeResultView(*model.result(), model.canUndoResult());
        connect(result, &ChangeResultView::undoRequested, this, [this] {
            if (m_model)
                m_model->undoResult();
        });
        // Disabling the card disables the Undo button inside it as well.
        result->setEnabled(!model.busy());
        blocks->addWidget(result);
    }

    if (model.failure())
        blocks->addWidget(Theme::wrappedLabel(*model.failure(), FontToken::caption, ColorToken::negative));

    blocks->addWidget(Theme::wrappedLabel(AdChanges::footer(), FontToken::caption, ColorToken::textTertiary));
    swapIn(m_layout, old, m_content);
}

// Call this only when the model has a target. An ACTIVE campaign gets Pause and a PAUSED one gets
// Turn on; with another status neither appears, though the budget button still can.
QWidget *CampaignChangesView::actions()
{
    const CampaignChangeModel &model = *m_model;
    const AdChanges::Target &target = *model.target();
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    if (target.status == u"ACTIVE"_s) {
        auto *pause = inlineButton(localizedText("Pause campaign"), false);
        connect(pause, &QPushButton::clicked, this, [this] {
            if (m_model)
                m_model->preview(AdChanges::Action::pause);
        });
        layout->addWidget(pause);
    }
    if (target.status == u"PAUSED"_s) {
        auto *resume = inlineButton(localizedText("Turn on campaign"), false);
        connect(resume, &QPushButton::clicked, this, [this] {
            if (m_model)
                m_model->preview(AdChanges::Action::resume);
        });
        layout->addWidget(resume);
    }
    // Left out while editing, since the form it would open is already there.
    if (target.budget && !model.editing()) {
        auto *budget = inlineButton(localizedText("Change budget"), false);
        connect(budget, &QPushButton::clicked, this, [this] {
            if (m_model)
                m_model->startEditing();
        });
        layout->addWidget(budget);
    }
    layout->addStretch(1);
    // Switching off the row covers its buttons together, so none of them has to check for a
    // running request.
    row->setEnabled(!model.busy());
    return row;
}

QWidget *CampaignChangesView::budgetForm()
{
    const CampaignChangeModel &model = *m_model;
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QString label = AdChanges::budgetLabel(model.target());
    layout->addWidget(Theme::label(label, FontToken::caption, ColorToken::textSecondary));

    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    m_amountField = new AmountField(label);
    m_amountField->setFixedWidth(140);
    // Setting the text from code does not emit textEdited, so filling in the model's amount does
    // not come back through amountEdited.
    m_amountField->setText(model.amount());
    connect(m_amountField, &QLineEdit::textEdited, this, &CampaignChangesView::amountEdited);
    // Submitting from the field runs the same operation as the button but does not look at whether
    // the button is enabled; the model decides whether the amount will do.
    connect(m_amountField, &AmountField::submitted, this, [this] {
        if (m_model)
            m_model->reviewBudget();
    });
    row->addWidget(m_amountField);

    m_reviewButton = inlineButton(localizedText("Review change"), true);
    // The same condition stands in the handler for typing in the constructor; change both
    // together.
    m_reviewButton->setEnabled(!model.busy() && model.amountValue().has_value());
    connect(m_reviewButton, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->reviewBudget();
    });
    row->addWidget(m_reviewButton);

    auto *cancel = inlineButton(localizedText("Cancel"), false);
    cancel->setEnabled(!model.busy());
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_model)
            m_model->setEditing(false);
    });
    row->addWidget(cancel);
    row->addStretch(1);
    layout->addLayout(row);
    return form;
}

// The model must not be null. It is declared before the view, so it is already set when the view's
// initializer reads it; swapping the two members would hand the view an unset pointer. On
// destruction the panel's share of the model is released before the child view is deleted, which
// the view's guarded pointer allows for.
CampaignChangesPanel::CampaignChangesPanel(std::shared_ptr<CampaignChangeModel> model, QWidget *parent)
    : QWidget(parent), m_model(std::move(model)), m_view(new CampaignChangesView(m_model.get(), this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void CampaignChangesPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Showing the panel again loads nothing if a target or a problem is known or a check is
    // running. A problem is therefore not retried by hiding and showing the panel.
    if (!m_model->target() && !m_model->targetProblem() && !m_model->checking())
        m_model->load();
}

} // namespace kivo
