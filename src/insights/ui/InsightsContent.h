#pragma once

#include "insights/InsightsChoices.h"
#include "insights/InsightsScreenData.h"
#include "insights/SuggestionReview.h"

#include <QUrl>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace kivo {

// The Insights section's content: the saved report, the upgrade, the latest report or
// the not-ready panel, then (but on the free plan) the past reports box. Actions that
// leave the content are signals; the decision operation is handed in.
class InsightsContent : public QWidget
{
    Q_OBJECT

public:
    // The suggestion cards' states and the disclosures opened outlive the content when
    // `choices` are given (else it keeps its own).
    InsightsContent(const InsightsScreenData &data, SuggestionReview::Operation review,
                    InsightsChoices *choices = nullptr, QWidget *parent = nullptr);

    // A reload of the same business: the panels are drawn anew from it. Cards keep their
    // notes and decisions, the limits their disclosure, the reader their place and focus.
    void setData(const InsightsScreenData &data);
    // The screen's view state: the saved report shown, the row opening, the last failure.
    void setPast(const std::optional<ReportHistory::Past> &past, const std::optional<QString> &opening,
                 const std::optional<QString> &pastProblem);

    const InsightsScreenData &data() const { return m_data; }
    QWidget *panel() const { return m_panel; }
    QWidget *historyBox() const { return m_history; }

Q_SIGNALS:
    void openURL(const QUrl &url);
    void openConnections();
    void openPast(const ReportHistory::Item &item);
    void closePast();

private:
    // Where the keyboard was in the panel, by suggestion card.
    struct HeldFocus
    {
        std::optional<QString> card;
        bool inNote = false;
        int cursor = 0;
    };

    std::optional<HeldFocus> takeFocus();
    void giveFocus(const HeldFocus &held);
    QWidget *limitsBox(const QStringList &limits, const QString &key);
    void rebuildPanel();
    void rebuildHistory();

    QWidget *reportBody(const InsightsDisplay::Report &report);
    QWidget *reportColumns(const InsightsDisplay::Report &report, SuggestionReview::Operation review, bool current);
    QWidget *pastBody(const ReportHistory::Past &past);
    QWidget *upgradePanel();
    QWidget *notReady();

    InsightsScreenData m_data;
    SuggestionReview::Operation m_review;
    InsightsChoices *m_choices;
    std::optional<ReportHistory::Past> m_past;
    std::optional<QString> m_opening;
    std::optional<QString> m_pastProblem;
    QVBoxLayout *m_column;
    QWidget *m_panel = nullptr;
    QWidget *m_history = nullptr;
};

} // namespace kivo
