#include "menubar/PopoverBackend.h"

#include "menubar/PopoverStore.h"

namespace kivo {

PopoverBackend::PopoverBackend(APIReading &api, Defaults *defaults, const Clock &clock)
    : m_api(api), m_clock(clock), m_rates(defaults, clock)
{}

QCoro::Task<PopoverReader::Figures> PopoverBackend::figures(QString selection, QList<Brand> brands, MetricPeriod period,
                                                            std::optional<QString> displayCurrency,
                                                            std::optional<QString> viewerCurrency)
{
    PopoverMetrics::Conversion conversion;
    conversion.preferred = displayCurrency;
    conversion.viewer = viewerCurrency;
    conversion.rates = &m_rates;
    auto fetch = PopoverMetrics::fetch(m_api, selection, brands, period, m_contexts, conversion, m_clock);
    co_return co_await std::move(fetch);
}

QCoro::Task<std::optional<GoalsPace::MenuLine>> PopoverBackend::goalLine(QString brandID)
{
    return PopoverStore::goalLine(m_api, std::move(brandID));
}

} // namespace kivo
