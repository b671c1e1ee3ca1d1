#pragma once

#include "insights/InsightsScreenData.h"
#include "insights/SuggestionReview.h"
#include "insights/ui/InsightsContent.h"
#include "session/ScreenStore.h"
#include "shell/ui/SectionScreen.h"

#include <QPointer>

#include <optional>

namespace kivo {

class SuggestionCardStates;

// The Insights section's screen: it carries out what the content asks of the service.
// A decision is recorded and reloads the section before the card hears of it; saved
// reports open one at a time, for the business selected when the opening started.
class InsightsScreen : public SectionScreen
{
    Q_OBJECT

public:
    using Store = ScreenStore<InsightsScreenData>;

    // The store belongs to the shell and outlives the screen.
    InsightsScreen(SectionHost &shell, Store &store, QWidget *parent = nullptr);

    // For the window's screen table: the Insights screen over the shell's Insights store.
    static QWidget *make(SectionHost &shell);

    QCoro::Task<std::optional<QString>> review(InsightsDisplay::Proposal proposal, SuggestionReview::Decision decision,
                                               QString note);
    void openPast(const ReportHistory::Item &item);
    void closePast();

    const std::optional<ReportHistory::Past> &past() const { return m_past; }
    const std::optional<QString> &opening() const { return m_opening; }
    const std::optional<QString> &pastProblem() const { return m_pastProblem; }
    ScreenStateView *state() const { return stateView(); }
    InsightsContent *content() const { return m_content; }

private:
    QWidget *buildBody() override;
    void refresh() override;
    void shellChanged();
    void showPast();
    QCoro::Task<> runOpening(ReportHistory::Item item, QString brandID, std::optional<QString> zone);
    std::optional<QString> businessID() const;

    Store &m_store;
    QPointer<InsightsContent> m_content;
    // Outlives the content, which a change of period or business builds anew, so that a
    // decision in flight or recorded is never sent again from a new card.
    SuggestionCardStates *m_cards;
    std::optional<QDateTime> m_shownUpdate;
    std::optional<QString> m_business;
    std::optional<ReportHistory::Past> m_past;
    std::optional<QString> m_opening;
    std::optional<QString> m_pastProblem;
};

} // namespace kivo
