/*
 * Loads today's sales of one business and publishes them as a finished line. A load reads the
 * business's context for its time zone, then the metrics, and applies the outcome only if the
 * store still exists and no newer load has begun. Success replaces the line together with its
 * business, moment and day; after a failure those three decide whether the old line may stay.
 */
#include "shell/SidebarSalesStore.h"

#include "kit/Error.h"
#include "metrics/ReportWindow.h"

#include <QPointer>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

SidebarSalesStore::SidebarSalesStore(APIReading &api, std::shared_ptr<ExchangeRateStore> rates,
                                     CurrencySource displayCurrency, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_api(api)
    , m_rates(std::move(rates))
    , m_displayCurrency(std::move(displayCurrency))
    , m_clock(clock)
{}

void SidebarSalesStore::setLine(std::optional<SidebarSalesLine> line)
{
    // Equal texts emit nothing, so a reload that finds the same figures renews the line's age
    // without a signal.
    if (line == m_line)
        return;
    m_line = std::move(line);
    Q_EMIT lineChanged();
}

void SidebarSalesStore::setLoadingBrand(std::optional<QString> brandID)
{
    if (brandID == m_loadingBrand)
        return;
    m_loadingBrand = std::move(brandID);
    Q_EMIT lineChanged();
}

void SidebarSalesStore::clearLine()
{
    m_shownBrand.reset();
    m_loadedAt.reset();
    m_loadedDay.reset();
    setLine(std::nullopt);
}

QString SidebarSalesStore::day(const QDateTime &moment, const QTimeZone &zone)
{
    const QDate date = moment.toTimeZone(zone).date();
    // Month and day are not padded, so these strings can be compared for equality but do not sort
    // by date.
    return u"%1-%2-%3"_s.arg(date.year()).arg(date.month()).arg(date.day());
}

std::optional<std::chrono::seconds> SidebarSalesStore::lineAge(const QString &brandID) const
{
    if (!m_line || m_shownBrand != brandID || !m_loadedAt)
        return std::nullopt;
    // A clock set back after the load would give a negative age, which counts as zero.
    return std::chrono::seconds(std::max<qint64>(0, m_loadedAt->secsTo(m_clock.now())));
}

bool SidebarSalesStore::mayKeep(const QString &brandID, const QTimeZone &zone) const
{
    // An age of 1799 seconds passes and 1800 does not. A line read at 23:50 fails at 00:05, though
    // only 900 seconds old, because its day differs.
    const QDateTime now = m_clock.now();
    // A line of yesterday never outlives the business's midnight.
    return m_line && m_shownBrand == brandID && m_loadedDay == day(now, zone) && m_loadedAt
           && m_loadedAt->secsTo(now) < keepSeconds;
}

QCoro::Task<> SidebarSalesStore::load(std::optional<QString> brandID)
{
    // Taking a number first makes earlier loads outdated, even when no business is given and
    // nothing is fetched.
    const LoadGeneration::Number generation = m_generation.begin();
    if (!brandID) {
        setLoadingBrand(std::nullopt);
        clearLine();
        co_return;
    }
    const QString id = *brandID;
    setLoadingBrand(id);
    // Another business's line goes at once; the same business's stays while it reloads.
    if (m_shownBrand != id)
        clearLine();

    const QPointer<SidebarSalesStore> self(this);
    // However the newest load ends, it is no longer loading.
    const auto ended = qScopeGuard([self, generation] {
        if (self && self->m_generation.isCurrent(generation))
            self->setLoadingBrand(std::nullopt);
    });
    // Held by this load, so a store that goes meanwhile leaves them to the load.
    const std::shared_ptr<BusinessContexts> contexts = m_contexts;
    const std::shared_ptr<ExchangeRateStore> rates = m_rates;
    APIReading &api = m_api;
    Clock &clock = m_clock;
    std::optional<BusinessReportContext> context;
    try {
        auto contextRead = contexts->context(api, id);
        context = co_await std::move(contextRead);
    } catch (const Error &) {
        // Only a cancellation comes through: the load ends, the line stays as it is.
        co_return;
    }
    // Only the store's existence is checked here; an outdated load still fetches and is turned
    // away by the generation check after it.
    if (!self)
        co_return;
    const QTimeZone zone = context ? ReportWindow::timeZone(context->timezone).value_or(QTimeZone::systemTimeZone())
                                   : QTimeZone::systemTimeZone();

    PopoverMetrics::Conversion conversion;
    conversion.preferred = m_displayCurrency();
    // A raw pointer; the local `rates` keeps the object alive through the fetch.
    conversion.rates = rates.get();
    std::optional<PopoverMetrics::Result> result;
    try {
        auto read = PopoverMetrics::fetch(api, id, {}, MetricPeriod::today, *contexts, conversion, clock);
        result = co_await std::move(read);
    } catch (const Error &) {
        // Never shown: the line is kept or cleared below.
        result.reset();
    }
    // Comes before the failure branch, so an outdated load that failed cannot clear a newer load's
    // line.
    if (!self || !m_generation.isCurrent(generation))
        co_return;
    if (!result) {
        if (!mayKeep(id, zone))
            clearLine();
        co_return;
    }
    // Set before setLine(), whose signal may lead a slot to ask for the shown business or the
    // line's age.
    m_shownBrand = id;
    m_loadedAt = m_clock.now();
    m_loadedDay = day(m_clock.now(), zone);
    setLine(SidebarSalesLine::make(*result));
}

} // namespace kivo
