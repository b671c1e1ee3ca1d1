#pragma once

#include "menubar/PopoverReader.h"
#include "metrics/BusinessContext.h"
#include "metrics/ExchangeRateStore.h"
#include "metrics/SharedGoals.h"

namespace kivo {

// The popover's figures and goal line read from the service through the account, with
// the popover's own cache of business contexts and exchange rates.
class PopoverBackend final : public PopoverReader
{
public:
    // `api`, `defaults`, `clock` and `goals` must outlive the backend and every read it
    // starts. The goal line's reads go through `goals` when given, shared with Home.
    explicit PopoverBackend(APIReading &api, Defaults *defaults, const Clock &clock, SharedGoals *goals = nullptr);

    QCoro::Task<Figures> figures(QString selection, QList<Brand> brands, MetricPeriod period,
                                 std::optional<QString> displayCurrency,
                                 std::optional<QString> viewerCurrency) override;
    // None when the goals or the month cannot be read, are not set, or give no line.
    QCoro::Task<std::optional<GoalsPace::MenuLine>> goalLine(QString brandID) override;

private:
    APIReading &m_api;
    const Clock &m_clock;
    SharedGoals *m_goals;
    // Where the latest load began: its goal line may share goals read since.
    SharedGoals::Mark m_loadBegun;
    BusinessContexts m_contexts;
    ExchangeRateStore m_rates;
};

} // namespace kivo
