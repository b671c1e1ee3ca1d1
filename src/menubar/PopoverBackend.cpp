/*
 * Reads the popover's figures through PopoverMetrics and its goal sentence through GoalsPace, both
 * over one API. With shared goals, figures takes a mark as a load begins and goalLine passes that
 * mark to the goals fetch, so the figures of a load should be requested before its goal line.
 */
#include "menubar/PopoverBackend.h"

#include "metrics/Money.h"

#include <variant>

namespace kivo {

namespace {

// The goal sentence of a goals answer and its month, worded in the goals' currency.
std::optional<GoalsPace::MenuLine> menuLineOf(const std::optional<GoalsPace::FetchResult> &result)
{
    if (!result || !result->view.goals || !result->month)
        return std::nullopt;
    // The month is a variant inside an optional; if it holds anything but a Month, there is no
    // sentence.
    const auto *month = std::get_if<GoalsPace::Month>(&*result->month);
    if (!month)
        return std::nullopt;
    const QString currency = result->view.currency;
    const auto cash = [currency](double amount) { return Money::format(amount, currency, 0); };
    const auto compact = [currency](double amount) { return Money::compact(amount, currency); };
    return GoalsPace::menuLine(GoalsPace::lines(result->view, *month, result->view.today, cash), compact);
}

} // namespace

// The first mark serves a goalLine called before any figures. Without shared goals it stays 0 and
// is not read.
PopoverBackend::PopoverBackend(APIReading &api, Defaults *defaults, const Clock &clock, SharedGoals *goals)
    : m_api(api), m_clock(clock), m_goals(goals), m_loadBegun(goals ? goals->mark() : 0), m_rates(defaults, clock)
{}

QCoro::Task<PopoverReader::Figures> PopoverBackend::figures(QString selection, QList<Brand> brands, MetricPeriod period,
                                                            std::optional<QString> displayCurrency,
                                                            std::optional<QString> viewerCurrency)
{
    // The figures begin a load; its goal line comes after them.
    if (m_goals)
        m_loadBegun = m_goals->mark();
    PopoverMetrics::Conversion conversion;
    conversion.preferred = displayCurrency;
    conversion.viewer = viewerCurrency;
    conversion.rates = &m_rates;
    // The fetch works with this object's contexts and rates, so the backend must stay alive until
    // it completes.
    auto fetch = PopoverMetrics::fetch(m_api, selection, brands, period, m_contexts, conversion, m_clock);
    co_return co_await std::move(fetch);
}

QCoro::Task<std::optional<GoalsPace::MenuLine>> PopoverBackend::goalLine(QString brandID)
{
    auto fetch = m_goals ? m_goals->fetch(m_api, brandID, m_loadBegun) : GoalsPace::fetch(m_api, brandID);
    const std::optional<GoalsPace::FetchResult> result = co_await std::move(fetch);
    co_return menuLineOf(result);
}

} // namespace kivo
