#pragma once

#include "insights/ReportHistory.h"
#include "insights/SuggestionCardStates.h"

#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

namespace kivo {

class SectionHost;

// What the merchant did on the Insights screen, kept by the shell rather than by the
// screen so that the window can be let go in the tray and built again as it was left:
// the suggestion cards' notes and decisions, the saved report open (or opening, or the
// failure of its opening) and the limits disclosures opened. A saved report that finishes
// opening while no screen is there lands here too. Leaving the section forgets it.
class InsightsChoices : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    SuggestionCardStates &cards() { return m_cards; }

    // Notes and a saved report belong to the business they were typed or opened for:
    // from now on another business of the shell forgets them, with a screen or without.
    void follow(SectionHost &shell);
    // The shell's business now.
    static std::optional<QString> businessOf(const SectionHost &shell);
    // The business the notes and the saved report belong to.
    const std::optional<QString> &business() const { return m_business; }

    std::optional<ReportHistory::Past> past;
    // The id of the saved report being opened.
    std::optional<QString> opening;
    std::optional<QString> pastProblem;
    // The limits disclosures opened: "latest", or "past:" and the report's id.
    QSet<QString> openLimits;

Q_SIGNALS:
    // The saved report, its opening or its failure changed.
    void pastChanged();

private:
    void setBusiness(const std::optional<QString> &business);

    SuggestionCardStates m_cards;
    std::optional<QString> m_business;
    bool m_following = false;
};

} // namespace kivo
