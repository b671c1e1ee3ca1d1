/*
 * Keeps the popover's choice, figures, goal line and load state, and announces a complete
 * PopoverState when they change. update() brings in the account and resolves the choice; select()
 * and setPeriod() change it, empty the figures and save it. The caller then runs load(), and
 * loadGoal() after it, since a goal line is read only once figures are held. Both coroutines check
 * after waiting that the store still exists and that their load number is current, so a late
 * answer cannot overwrite a newer choice.
 */
#include "menubar/PopoverStore.h"

#include "kit/Error.h"
#include "kit/Formatters.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "menubar/PopoverSelection.h"
#include "metrics/DisplayCurrencyChoices.h"
#include "platform/Preferences.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// These texts are also what loadGoal() compares to detect a new state, so a goal sentence that
// changes only its wording or amounts yields the same text.
const char *goalLogText(const std::optional<GoalsPace::MenuLine> &line)
{
    if (!line)
        return "none";
    return line->tone == GoalsPace::Tone::bad ? "shown, off pace" : "shown";
}

} // namespace

QString PopoverState::periodTitle(MetricPeriod period)
{
    switch (period) {
    case MetricPeriod::today: return localizedText(u"Today"_s);
    case MetricPeriod::yesterday: return localizedText(u"Yesterday"_s);
    case MetricPeriod::week: return localizedText(u"7 days"_s);
    case MetricPeriod::month: return localizedText(u"30 days"_s);
    }
    return {};
}

QString PopoverState::updatedLine(const QDateTime &updatedAt, const QTimeZone &zone, const QString &locale)
{
    return localizedText(u"Updated %@ \u00B7 couldn't refresh"_s, {Formatters::time(updatedAt, zone, locale)});
}

QString PopoverState::createCampaignTip()
{
    return localizedText(u"Create a campaign on %@"_s, {Preferences::websiteURL().host()});
}

QString PopoverState::finishSetupLine()
{
    return localizedText(u"Finish setup on %@ and your numbers appear here."_s, {Preferences::websiteURL().host()});
}

std::optional<QString> PopoverState::goalName() const
{
    if (!goal)
        return std::nullopt;
    return localizedText(u"Goals: %@"_s, {goal->text});
}

// Only stores the saved choice and period; the choice is not checked against the account until
// update() brings businesses.
PopoverStore::PopoverStore(PopoverReader &reader, std::optional<QString> savedSelection, MetricPeriod period,
                           CurrencySource displayCurrency, Persist persist, CurrencySource viewerCurrency, Clock &clock,
                           QObject *parent)
    : QObject(parent)
    , m_reader(reader)
    , m_displayCurrency(std::move(displayCurrency))
    , m_viewerCurrency(std::move(viewerCurrency))
    , m_persist(std::move(persist))
    , m_clock(clock)
    , m_selection(std::move(savedSelection))
    , m_period(period)
{}

bool PopoverStore::isAllBrands() const
{
    return m_selection == PopoverMetrics::allBrandsSelection;
}

PopoverPhase PopoverStore::phase() const
{
    using Kind = PopoverPhase::Kind;
    switch (m_session) {
    // Figures already held stay visible while the session is restored; otherwise the view shows a
    // first load, even though no read runs yet.
    case SessionState::restoring: return PopoverPhase::of(m_data ? Kind::ready : Kind::firstLoad);
    case SessionState::signedIn:
        if (m_brands.isEmpty())
            return PopoverPhase::of(Kind::noBusiness);
        // A problem outranks the figures: with figures it marks them stale, without them the phase
        // is a failure. This is why a successful load must reset the problem.
        if (m_problem)
            return m_data ? PopoverPhase::stale(*m_problem) : PopoverPhase::failed(*m_problem);
        if (m_data)
            return PopoverPhase::of(Kind::ready);
        // Idle covers the time between a cleared choice and the next load() call.
        return PopoverPhase::of(m_loading ? Kind::firstLoad : Kind::idle);
    case SessionState::signedOut: return PopoverPhase::of(Kind::signedOut);
    case SessionState::unavailable:
        return m_data ? PopoverPhase::stale(unreachable()) : PopoverPhase::failed(unreachable());
    }
    return PopoverPhase::of(Kind::idle);
}

QString PopoverStore::title() const
{
    if (isAllBrands())
        return localizedText(u"All brands"_s);
    const auto found = std::find_if(m_brands.begin(), m_brands.end(),
                                    [this](const Brand &brand) { return brand.brandID == m_selection; });
    return found != m_brands.end() ? found->name : u"Kivo Ads"_s;
}

std::optional<PopoverSnapshot> PopoverStore::snapshot() const
{
    if (!m_data)
        return std::nullopt;
    return PopoverSnapshot::make(*m_data, m_meta, m_period, m_currency, m_converted);
}

DashboardMetricsPresentation PopoverStore::presentation() const
{
    return {m_data, m_meta, m_currency};
}

PopoverState PopoverStore::state() const
{
    const PopoverPhase now = phase();
    // The tray's tooltip names a business only while the choice is one the account has.
    std::optional<QString> business;
    if (now.kind != PopoverPhase::Kind::signedOut && now.kind != PopoverPhase::Kind::noBusiness
        && (isAllBrands() || std::any_of(m_brands.begin(), m_brands.end(), [this](const Brand &brand) {
                return brand.brandID == m_selection;
            })))
        business = title();
    return {now,
            title(),
            !m_brands.isEmpty(),
            m_period,
            snapshot(),
            m_updatedAt,
            m_goal,
            presentation().menuBarText(true),
            m_converted,
            business};
}

void PopoverStore::announce()
{
    Q_EMIT changed(state());
}

void PopoverStore::update(SessionState session, const QList<Brand> &businesses, const std::optional<QString> &fallback)
{
    m_session = session;
    m_brands = businesses;
    // An empty list leaves the choice alone, so a saved business survives until the account's
    // businesses arrive.
    if (!m_brands.isEmpty())
        m_selection = PopoverSelection::resolve(m_selection, fallback, m_brands);
    if (session == SessionState::signedOut)
        clear();
    announce();
}

void PopoverStore::select(const QString &selection)
{
    // The all-businesses value needs at least two businesses, the same limit that resolve()
    // applies, so a choice taken here is not replaced at the next update with the same list.
    const bool taken = selection == PopoverMetrics::allBrandsSelection
                           ? m_brands.size() >= 2
                           : std::any_of(m_brands.begin(), m_brands.end(),
                                         [&selection](const Brand &brand) { return brand.brandID == selection; });
    if (!taken || selection == m_selection)
        return;
    // Set before clear(), whose announcement then already carries the new choice with empty
    // figures.
    m_selection = selection;
    clear();
    m_persist(m_selection, m_period);
}

void PopoverStore::setPeriod(MetricPeriod period)
{
    if (period == m_period)
        return;
    m_period = period;
    clear();
    m_persist(m_selection, m_period);
}

void PopoverStore::clear()
{
    // A running load is not stopped, but its number is no longer current, so its result is
    // ignored. It will not reset the loading flag either, which is why that is done here.
    m_generation.drop();
    emptyFigures();
    m_loading = false;
    m_loadedKey.reset();
    announce();
}

// Leaves the load number, the loading flag and the loaded key alone and announces nothing; load()
// and clear() handle those around it.
void PopoverStore::emptyFigures()
{
    m_goal.reset();
    m_data.reset();
    m_meta.reset();
    m_currency.reset();
    m_converted = false;
    m_updatedAt.reset();
    m_problem.reset();
}

// Joins choice and period, so a change of either makes a different key and the next load starts
// from empty figures.
QString PopoverStore::loadKey() const
{
    return m_selection.value_or(QString()) + QLatin1Char('|') + QString::number(rawValue(m_period));
}

QCoro::Task<> PopoverStore::load()
{
    if (m_session != SessionState::signedIn || !m_selection || m_brands.isEmpty())
        co_return;
    // The store may be destroyed while the read is awaited; the guarded pointer turns null then,
    // and no member may be touched.
    const QPointer<PopoverStore> self(this);
    const QString key = loadKey();
    // A new choice starts empty; a reload of the same one keeps what is on screen.
    if (key != m_loadedKey)
        emptyFigures();
    m_loadedKey = key;
    const LoadGeneration::Number generation = m_generation.begin();
    m_loading = true;
    announce();
    Q_EMIT loadStarted();
    // Slots run by the signals may have cleared the store or begun a newer load; going on would
    // send out a read whose answer is discarded.
    if (!self || !m_generation.isCurrent(generation))
        co_return;

    // Asked at each load, so a changed currency setting takes effect with the next read, not at
    // once.
    const std::optional<QString> display = m_displayCurrency();
    const std::optional<QString> viewer = m_viewerCurrency();
    std::exception_ptr failure;
    try {
        auto read = m_reader.figures(*m_selection, m_brands, m_period, display, viewer);
        const PopoverReader::Figures figures = co_await std::move(read);
        if (self)
            finishLoad(generation, figures);
    } catch (const Error &) {
        // Kept for after the block, where the guard is tested again. Only an Error is turned into
        // a problem; other exceptions leave through the task.
        failure = std::current_exception();
    }
    if (failure && self)
        failLoad(generation, failure);
}

void PopoverStore::finishLoad(LoadGeneration::Number generation, const PopoverReader::Figures &figures)
{
    if (!m_generation.isCurrent(generation))
        return;
    // The goal line is not touched here, so on a reload of the same choice the earlier one stays
    // until loadGoal() replaces it.
    m_data = figures.data;
    m_meta = figures.meta;
    m_currency = figures.currency;
    m_converted = figures.converted;
    m_updatedAt = m_clock.now();
    m_problem.reset();
    m_loading = false;
    announce();
}

void PopoverStore::failLoad(LoadGeneration::Number generation, const std::exception_ptr &error)
{
    if (!m_generation.isCurrent(generation))
        return;
    // A cancelled read says nothing about the service, so it ends the loading state without adding
    // a sentence or removing an earlier one.
    if (!isCancellation(error))
        m_problem = message(error);
    m_loading = false;
    announce();
}

QCoro::Task<> PopoverStore::loadGoal()
{
    // All businesses together have no goal line. A leftover line is removed, and announced only if
    // there was one.
    if (m_session != SessionState::signedIn || !m_selection || isAllBrands() || !m_data) {
        if (m_goal) {
            m_goal.reset();
            announce();
        }
        co_return;
    }
    // Takes its number with join(), not begin() as load() does: the goal belongs to the figures
    // already held, and a later load or clear outdates it.
    const LoadGeneration::Number generation = m_generation.join();
    const QPointer<PopoverStore> self(this);
    auto read = m_reader.goalLine(*m_selection);
    const std::optional<GoalsPace::MenuLine> line = co_await std::move(read);
    if (!self || !m_generation.isCurrent(generation))
        co_return;
    // An answer of none replaces an earlier line too, so a goal that no longer applies disappears.
    m_goal = line;
    if (m_states.changed(*m_selection, QString::fromUtf8(goalLogText(line))))
        qCInfo(logMenubar, "menu bar goals line: %s", goalLogText(line));
    announce();
}

QString PopoverStore::message(const std::exception_ptr &error)
{
    // Rethrows to sort the error by its type. The specific types are tried before the general
    // Error, which takes the rest.
    try {
        std::rethrow_exception(error);
    } catch (const URLError &e) {
        const bool offline =
            e.code() == URLError::Code::notConnectedToInternet || e.code() == URLError::Code::networkConnectionLost;
        return offline ? localizedText(u"You're offline."_s) : unreachable();
    } catch (const MixedCurrenciesError &) {
        return mixedCurrencies();
    } catch (const Error &) {
        return unreachable();
    }
}

const QString &PopoverStore::unreachable()
{
    // Built on the first call and kept for the life of the process, so a later language change
    // does not alter it; the reference returned stays valid.
    static const QString text = localizedText(u"Can't reach Kivo Ads."_s);
    return text;
}

const QString &PopoverStore::mixedCurrencies()
{
    static const QString text =
        localizedText(u"Your businesses use different currencies and today's exchange rates couldn't be read. "
                      "Pick one business to see its numbers."_s);
    return text;
}

std::optional<QString> PopoverStore::localeCurrency()
{
    return DisplayCurrencyChoices::localeCurrency();
}

} // namespace kivo
