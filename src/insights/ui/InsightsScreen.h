#pragma once

#include "insights/InsightsChoices.h"
#include "insights/InsightsScreenData.h"
#include "insights/SuggestionReview.h"
#include "insights/ui/InsightsContent.h"
#include "session/ScreenStore.h"
#include "shell/ui/SectionScreen.h"

#include <QPointer>

#include <memory>
#include <optional>

namespace kivo {

// The Insights section's screen: it carries out what the content asks of the service.
// A decision is recorded and reloads the section before the card hears of it; saved
// reports open one at a time, for the business selected when the opening started. What
// the merchant typed, sent and opened is kept in the shell's choices for the section.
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

    const std::optional<ReportHistory::Past> &past() const { return m_choices->past; }
    const std::optional<QString> &opening() const { return m_choices->opening; }
    const std::optional<QString> &pastProblem() const { return m_choices->pastProblem; }
    InsightsContent *content() const { return m_content; }

private:
    QWidget *buildBody() override;
    void refresh() override;
    void showPast();
    // Runs on when the screen goes: its outcome lands in the choices.
    static QCoro::Task<> runOpening(QPointer<SectionHost> shell, std::shared_ptr<InsightsChoices> choices,
                                    ReportHistory::Item item, QString brandID, std::optional<QString> zone);

    Store &m_store;
    QPointer<InsightsContent> m_content;
    // Outlives the content, which a change of period or business builds anew, and the
    // screen, which a window let go in the tray takes with it, so that a decision in
    // flight or recorded is never sent again from a new card.
    std::shared_ptr<InsightsChoices> m_choices;
    std::optional<QDateTime> m_shownUpdate;
};

} // namespace kivo
