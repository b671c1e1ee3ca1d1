/*
 * Shows the plan's name above one of two buttons, an accent one for the free plan and a plain
 * usage line otherwise. Both exist from the start, and setPlan() swaps which is visible, so a
 * change of plan needs no rebuilding.
 */
#include "shell/ui/PlanCard.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ControlText.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"
#include "platform/Preferences.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

PlanCard::PlanCard(const PlanSummary &plan, QWidget *parent)
    : QFrame(parent)
    , m_name(Theme::label({}, FontToken::bodyMedium, ColorToken::textPrimary))
    , m_upgrade(new QPushButton)
    , m_usage(new QPushButton)
{
    Theme::setSurface(this, Theme::Surface::tile);
    Theme::setButtonStyle(m_upgrade, ButtonStyle::accent);
    Theme::setPlainButton(m_usage);
    m_usage->setFont(Kivo::Fonts::captionDigits());
    Theme::setTextColor(m_usage, ColorToken::textSecondary);
    m_name->setWordWrap(true);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(10, 10, 10, 10);
    stack->setSpacing(2);
    stack->addWidget(Theme::label(localizedText(u"Plan"_s), FontToken::caption, ColorToken::textSecondary));
    stack->addWidget(m_name);
    // The buttons get a container of their own so that its top margin can vary: the stack's
    // spacing of 2 plus a margin of 4 makes the 6 above the accent button.
    auto *buttonSpace = new QWidget;
    m_buttonRow = new QVBoxLayout(buttonSpace);
    m_buttonRow->setSpacing(0);
    m_buttonRow->addWidget(m_upgrade, 0, Qt::AlignLeft);
    m_buttonRow->addWidget(m_usage, 0, Qt::AlignLeft);
    stack->addWidget(buttonSpace);
    // Either button sends the same request, so the receiver need not know which was visible.
    for (auto *button : {m_upgrade, m_usage})
        connect(button, &QPushButton::clicked, this, &PlanCard::manageRequested);
    setPlan(plan);
}

void PlanCard::setPlan(const PlanSummary &plan)
{
    // Set before anything else, because button() uses it to pick the button that gets the text and
    // the tooltip below.
    m_isFree = plan.isFree();
    m_name->setText(plan.name);
    button()->setText(controlText(plan.detail()));
    button()->setToolTip(plan.help(Preferences::websiteURL().host()));
    m_upgrade->setVisible(m_isFree);
    m_usage->setVisible(!m_isFree);
    // The accent button stands 6 below the name, the usage line 2.
    m_buttonRow->setContentsMargins(0, m_isFree ? 4 : 0, 0, 0);
}

} // namespace kivo
