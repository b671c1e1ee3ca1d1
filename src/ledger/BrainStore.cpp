/*
 * Reads one business's ledger from four endpoints and publishes each answer as it arrives. A load
 * goes in a fixed order: readiness gives the currency and the current day, the day goes into the
 * overview's query, and the overview's first call bounds the dates of the cross-check and the log.
 * Changes of range, filters or row count enter that chain part way down. Each operation takes a
 * new run number, and after a wait the code checks that the store still exists and the run is
 * still current before it writes to a member.
 */
#include "ledger/BrainStore.h"

#include "kit/Log.h"
#include "kit/ViewJSON.h"
#include "metrics/Money.h"
#include "metrics/ReportWindow.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

#include <QJsonObject>
#include <QPointer>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

using namespace BrainLedger;

namespace {

// Built outside the coroutines: string literals do not compile inside them.
QString readinessPath()
{
    return u"/brain/recovery/readiness"_s;
}
QString overviewPath()
{
    return u"/brain/ledger/overview"_s;
}
QString crossCheckPath()
{
    return u"/brain/ledger/crosscheck"_s;
}
QString decisionsPath()
{
    return u"/brain/ledger/decisions"_s;
}

QueryItems withBrand(QueryItems items, const QString &brandID)
{
    items.insert(brandQuery(brandID));
    return items;
}

// The readiness answer's currency (as sent, even empty) and its zone when the platform
// knows it; nothing of either when the answer is no object.
std::pair<std::optional<QString>, std::optional<QTimeZone>> readinessContext(const QJsonValue &answer)
{
    const QJsonValue data = ViewJSON::dataOf(answer);
    if (!data.isObject())
        return {};
    const QJsonObject object = data.toObject();
    std::optional<QString> currency;
    const QJsonValue code = object.value("currency"_L1);
    if (code.isString())
        currency = code.toString();
    std::optional<QTimeZone> zone;
    const QJsonValue name = object.value("timezone"_L1);
    if (name.isString())
        zone = ReportWindow::timeZone(name.toString());
    return {currency, zone};
}

} // namespace

BrainStore::BrainStore(APIReading &api, Clock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_clock(clock), m_today(todayISO(clock.now()))
{}

Filters BrainStore::defaultFilters()
{
    return Filters{QString(), u"changes"_s, QString()};
}

Cash BrainStore::cash() const
{
    // Captures a copy of the currency, not the store, so the function may outlive the store and
    // keeps its currency through a later load. -12 and 12 give the same text.
    return [currency = m_currency](double amount) { return Money::format(std::abs(amount), currency, 0); };
}

// Null both when nothing is held and when the held answer has a reason instead of figures. The
// pointer leads into m_overview, so it must not be used after a wait, during which another run can
// replace it.
const Overview *BrainStore::availableOverview() const
{
    return m_overview ? m_overview->value() : nullptr;
}

QCoro::Task<> BrainStore::load(QString brandID)
{
    const LoadGeneration::Number run = m_generation.begin();
    // Cleared at the start rather than the end, so an outdate() that comes in during the reads
    // still asks for another load.
    m_outdated = false;
    // With no business held yet the comparison also differs, so a first load comes through here
    // too. The range is not reset: it carries over to the next business.
    if (m_brandID != brandID) {
        m_brandID = brandID;
        m_overview.reset();
        m_crossCheck.reset();
        m_page.reset();
        m_currency.reset();
        m_filters = defaultFilters();
        m_shown = pageStep;
    }
    m_loading = true;
    Q_EMIT changed();

    // The store can be destroyed while a read is pending. This guard is a local of the coroutine,
    // so it can be tested before any member is touched.
    const QPointer<BrainStore> self(this);
    auto readiness = readReadiness(brandID, run);
    co_await std::move(readiness);
    if (!self)
        co_return;
    if (current(run)) {
        auto overviewLoad = loadOverview(brandID, run);
        co_await std::move(overviewLoad);
        if (!self)
            co_return;
        if (current(run)) {
            m_updatedAt = m_clock.now();
            if (const QString summary = logSummary(m_overview, m_page); m_states.changed(brandID, summary))
                qCInfo(logBrain, "brain: %s", qUtf8Printable(summary));
        }
    }
    // An overtaken load leaves the flag to the load or clear that overtook it.
    if (current(run)) {
        m_loading = false;
        Q_EMIT changed();
    }
}

QCoro::Task<> BrainStore::readReadiness(QString brandID, LoadGeneration::Number run)
{
    const QPointer<BrainStore> self(this);
    const QueryItems query = brandQuery(brandID);
    std::optional<APIResponse> answer;
    try {
        auto task = m_api.response(readinessPath(), query);
        answer = co_await std::move(task);
    } catch (const Error &) {
        // No answer: the currency and the current day stay as they are.
        answer.reset();
    }
    if (!self || !current(run) || !answer)
        co_return;
    const auto parsed = parseJSON(answer->data, true);
    const auto [currency, zone] =
        readinessContext(ViewJSON::forBrand(parsed.value_or(QJsonValue(QJsonValue::Undefined)), brandID));
    m_currency = currency;
    // The server's time is preferred to the local clock. The zone decides the day: 23:30 UTC is
    // already tomorrow for a business two hours ahead.
    m_today = todayISO(answer->serverTime.value_or(m_clock.now()), zone);
    Q_EMIT changed();
}

QCoro::Task<> BrainStore::loadOverview(QString brandID, LoadGeneration::Number run)
{
    const QPointer<BrainStore> self(this);
    const QueryItems overviewQuery = withBrand(query(m_range, m_today), brandID);
    auto overviewTask = optionalRead(m_api, overviewPath(), overviewQuery, brandID);
    const auto overviewAnswer = co_await std::move(overviewTask);
    if (!self || !current(run))
        co_return;
    const auto decoded = overviewAnswer ? BrainLedger::overview(*overviewAnswer) : std::nullopt;
    // A failed read leaves the last good overview in place and only raises the flag, so figures
    // and failure can show together.
    m_overviewFailed = !decoded;
    if (decoded)
        m_overview = decoded;
    const Overview *available = availableOverview();
    // Without figures there is no first call to bound the dates, so the cross-check and the log
    // are emptied and neither is read.
    if (!available) {
        m_crossCheck.reset();
        m_page.reset();
        Q_EMIT changed();
        co_return;
    }
    Q_EMIT changed();

    // The last good overview still bounds the dates when the newest one failed.
    const QueryItems checkQuery = withBrand(logQuery(m_range, m_today, available->firstCall), brandID);
    auto checkTask = optionalRead(m_api, crossCheckPath(), checkQuery, brandID);
    const auto checkAnswer = co_await std::move(checkTask);
    if (!self || !current(run))
        co_return;
    // Unlike the overview and the log, an older cross-check is not kept when the new read fails.
    // The log is read either way.
    m_crossCheck = checkAnswer ? BrainLedger::crossCheck(*checkAnswer) : std::nullopt;
    m_crossCheckFailed = !m_crossCheck;
    Q_EMIT changed();

    auto logLoad = loadLog(brandID, run);
    co_await std::move(logLoad);
}

QCoro::Task<> BrainStore::loadLog(QString brandID, LoadGeneration::Number run)
{
    // setFilters() and showMore() come here directly, so the overview is looked up again, and
    // without figures the loading flag is never raised.
    const Overview *available = availableOverview();
    if (!available)
        co_return;
    const QPointer<BrainStore> self(this);
    m_logLoading = true;
    Q_EMIT changed();

    QueryItems logItems = withBrand(logQuery(m_range, m_today, available->firstCall), brandID);
    // m_shown is the whole row count, not an offset: the answer replaces m_page instead of being
    // added to it.
    logItems.insert(m_filters.query(m_shown));
    auto task = optionalRead(m_api, decisionsPath(), logItems, brandID);
    const auto answer = co_await std::move(task);
    if (!self || !current(run))
        co_return;
    const auto decoded = answer ? BrainLedger::page(*answer) : std::nullopt;
    m_pageFailed = !decoded;
    if (decoded)
        m_page = decoded;
    m_logLoading = false;
    Q_EMIT changed();
}

QCoro::Task<> BrainStore::setRange(Range range)
{
    if (!m_brandID)
        co_return;
    // The day already held is used again, as readiness is not read here. The signal below goes out
    // before the reads, so the new range shows at once.
    m_range = range;
    m_shown = pageStep;
    const LoadGeneration::Number run = m_generation.begin();
    Q_EMIT changed();
    const QString brandID = *m_brandID;
    auto overviewLoad = loadOverview(brandID, run);
    co_await std::move(overviewLoad);
}

QCoro::Task<> BrainStore::setFilters(Filters filters)
{
    if (!m_brandID)
        co_return;
    m_filters = filters;
    m_shown = pageStep;
    const LoadGeneration::Number run = m_generation.begin();
    Q_EMIT changed();
    const QString brandID = *m_brandID;
    auto logLoad = loadLog(brandID, run);
    co_await std::move(logLoad);
}

QCoro::Task<> BrainStore::showMore()
{
    if (!m_brandID || m_shown >= maxShown)
        co_return;
    // Goes 25, 50, 75 and so on up to 200; the next call returns above without a signal or a read.
    m_shown = std::min(m_shown + pageStep, maxShown);
    const LoadGeneration::Number run = m_generation.begin();
    Q_EMIT changed();
    const QString brandID = *m_brandID;
    auto logLoad = loadLog(brandID, run);
    co_await std::move(logLoad);
}

void BrainStore::outdate(const QString &brandID)
{
    if (m_brandID == brandID)
        m_outdated = true;
}

void BrainStore::clear()
{
    // Runs still waiting then find themselves overtaken and return before they lower their flags,
    // which is why both loading flags are lowered here.
    m_generation.drop();
    m_brandID.reset();
    m_overview.reset();
    m_crossCheck.reset();
    m_page.reset();
    m_currency.reset();
    m_updatedAt.reset();
    m_loading = false;
    m_logLoading = false;
    Q_EMIT changed();
}

// For 120 calls, 64 percent right and 25 rows held, the text is "120 calls, right 64%, log 25
// rows". Without a page the row count reads -1, which keeps it apart from an empty page's 0.
QString BrainStore::logSummary(const std::optional<Loaded<Overview>> &overview, const std::optional<Page> &page)
{
    if (!overview)
        return u"couldn't load"_s;
    if (const auto reason = overview->reason())
        return *reason == Unavailable::noCallsYet ? u"nothing learned yet"_s : u"not ready"_s;
    const Overview &figures = *overview->value();
    const QString right = figures.rightPct ? QString::number(*figures.rightPct) + u'%' : u"not graded"_s;
    return u"%1 calls, right %2, log %3 rows"_s.arg(QString::number(figures.calls), right,
                                                    QString::number(page ? page->rows.size() : -1));
}

} // namespace kivo
