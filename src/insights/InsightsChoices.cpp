/*
 * Ties the screen's notes and saved report to one business and clears them when the shell moves to
 * another.
 */
#include "insights/InsightsChoices.h"

#include "shell/SectionHost.h"

namespace kivo {

std::optional<QString> InsightsChoices::businessOf(const SectionHost &shell)
{
    const auto business = shell.business();
    return business ? std::optional<QString>(business->brandID) : std::nullopt;
}

void InsightsChoices::follow(SectionHost &shell)
{
    // A second connection would only repeat the same check.
    if (m_following)
        return;
    m_following = true;
    m_business = businessOf(shell);
    connect(&shell, &SectionHost::changed, this, [this, &shell] { setBusiness(businessOf(shell)); });
}

void InsightsChoices::setBusiness(const std::optional<QString> &business)
{
    // The same business again must not wipe notes being typed.
    if (business == m_business)
        return;
    m_business = business;
    // Decisions sent stay known by proposal.
    m_cards.notes.clear();
    m_cards.problems.clear();
    past.reset();
    pastProblem.reset();
    Q_EMIT pastChanged();
}

} // namespace kivo
