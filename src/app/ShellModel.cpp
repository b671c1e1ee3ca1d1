/*
 * Wires a store to each section and decides what a reload reads beyond the section's own screen
 * data. Home, Ads, Insights, Sales and Connections get screen stores held by the host, each with a
 * fetch function; Ask, Brain, Alerts and the ad changes have stores owned here, which
 * reloadSection drives. Freshness is judged from each store's update time against the injected
 * clock, and sectionUpdatedAt reports those same times back to the host.
 */
#include "app/ShellModel.h"

#include "ads/AdsScreenData.h"
#include "alerts/AlertsCenter.h"
#include "alerts/AlertsSeenDefaults.h"
#include "alerts/ConnectionsScreenData.h"
#include "changes/AdChangesStore.h"
#include "home/HomeLoader.h"
#include "home/SalesScreenData.h"
#include "insights/AskStore.h"
#include "insights/AskTurnsDefaults.h"
#include "insights/InsightsScreenData.h"
#include "ledger/BrainStore.h"
#include "metrics/ExchangeRateStore.h"

#include <QPointer>

#include <memory>

namespace kivo {

// The alerts centre keeps to the order of the header: it is handed a reference to m_alertsSeen,
// which is declared first and so is made earlier and destroyed later. m_changes waits for the
// body, as it needs the Ads store that is added there.
ShellModel::ShellModel(ShellWorkspace &workspace, ShellAccount &account, PlatformSeams seams, Clock &clock,
                       QObject *parent)
    : SectionHost(workspace, account, seams, clock, parent)
    , m_ask(std::make_unique<AskStore>(account.api(), std::make_unique<AskTurnsDefaults>(seams.defaults), clock))
    , m_brain(std::make_unique<BrainStore>(account.api(), clock))
    , m_alertsSeen(std::make_unique<AlertsSeenDefaults>(seams.defaults))
    , m_alerts(std::make_unique<AlertsCenter>(account.api(), *m_alertsSeen, nullptr, clock))
{
    // Home's goals are read once for it and the tray. Each loader owns what it logged; a
    // load in flight holds its own copy of the loader.
    addScreenStore(Section::home, std::make_unique<ScreenStore<HomeSnapshot>>(
                                      account.api(),
                                      [&goals = account.goals(), states = std::make_shared<StateLog>()](
                                          APIReading &api, QString brandID, int days) {
                                          return HomeLoader::load(api, std::move(brandID), days, *states, &goals);
                                      },
                                      clock));
    addScreenStore(Section::ads, std::make_unique<ScreenStore<AdsScreenData>>(
                                     account.api(),
                                     [&defaults = seams.defaults, states = std::make_shared<StateLog>()](
                                         APIReading &api, QString brandID, int days) {
                                         // The saved rates are looked up at each fetch, not
                                         // captured once, so a load uses what the defaults hold at
                                         // that moment.
                                         return AdsScreenData::fetch(api, std::move(brandID), days, *states,
                                                                     ExchangeRateStore::savedTable(defaults));
                                     },
                                     clock));
    addScreenStore(Section::insights, std::make_unique<ScreenStore<InsightsScreenData>>(
                                          account.api(),
                                          [](APIReading &api, QString brandID, int) {
                                              // The day count is ignored: this fetch depends on
                                              // the business alone.
                                              return InsightsScreenData::fetch(api, std::move(brandID));
                                          },
                                          clock));
    addScreenStore(Section::sales,
                   std::make_unique<ScreenStore<SalesScreenData>>(account.api(), &SalesScreenData::fetch, clock));
    addScreenStore(Section::connections, std::make_unique<ScreenStore<ConnectionsScreenData>>(
                                             account.api(),
                                             [&clock](APIReading &api, QString brandID, int) {
                                                 return ConnectionsScreenData::fetch(api, std::move(brandID),
                                                                                     clock.now());
                                             },
                                             clock));

    // What a confirmed change read back goes into the campaign rows, with nothing read again.
    m_changes = std::make_unique<AdChangesStore>(account.api(), screenStore<AdsScreenData>(Section::ads), clock);
}

ShellModel::~ShellModel()
{
    // Called in the body, while the stores owned here still exist; they are destroyed right after
    // it, before the base class.
    forgetScreenStates();
}

// Empties the four stores owned here; those added with addScreenStore are not touched by this
// override.
void ShellModel::clearSections()
{
    m_ask->clear();
    m_brain->clear();
    m_changes->clear();
    m_alerts->clear();
}

// Runs the shown section's extra step, then the alert count for the badge. The model may be
// destroyed during a wait, so `self` is tested after every co_await before a member is used again.
// `force` overrides the freshness tests of Brain and Alerts and is passed on to the ad changes.
QCoro::Task<> ShellModel::reloadSection(Section section, QString id, bool force)
{
    QPointer<ShellModel> self(this);
    if (section == Section::ads && stillSelected(id)) {
        const auto *ads = screenStore<AdsScreenData>(Section::ads);
        // With no Ads snapshot to read the flag from, changes are opened as not enabled.
        const bool enabled = ads && ads->snapshot() && ads->snapshot()->extras.changesEnabled;
        auto opening = m_changes->open(id, enabled, force);
        co_await std::move(opening);
        if (!self)
            co_return;
    }

    if (section == Section::brain && (force || !brainFresh(id))) {
        auto loading = m_brain->load(id);
        co_await std::move(loading);
        if (!self)
            co_return;
    }

    // The conversation is the signed-in user's own; the gate lets no reload here without one.
    if (const auto user = account().userID(); section == Section::ask && user) {
        // No freshness test: the conversation and its AI connection are read every time.
        auto opening = m_ask->open(id, *user);
        co_await std::move(opening);
        if (!self)
            co_return;
    }

    if (section == Section::alerts) {
        // A business without an entry yields an invalid time and so is not fresh. The age keeps
        // its fraction: with a limit of 120 seconds, 119500 ms gives 119.5 and is fresh, while
        // 120000 ms is read again.
        const auto updated = m_alerts->updatedAt().value(id);
        const bool fresh =
            updated.isValid() && static_cast<double>(updated.msecsTo(clock().now())) / 1000.0 < freshSeconds;
        if (force || !fresh) {
            // With no business selected the load still runs, only without a name.
            const auto now = business();
            auto loading = m_alerts->load(id, now ? std::optional(now->name) : std::nullopt);
            co_await std::move(loading);
            if (!self)
                co_return;
        }
    }
    // The sidebar's badge needs a count; the section is read again, as the user may have
    // gone to Alerts meanwhile, where the section's own read counts.
    if (this->section() != Section::alerts && !m_alerts->list(id) && stillSelected(id)) {
        // business() is read unchecked here, which relies on stillSelected having passed just
        // before with no wait in between.
        auto loading = m_alerts->load(id, business()->name);
        co_await std::move(loading);
        if (!self)
            co_return;
    }
}

// The id is compared because the store holds one business at a time: a ledger loaded 10 seconds
// ago for another business is not fresh. Nor is one with no update time, or one reported as
// outdated, however recent.
bool ShellModel::brainFresh(const QString &brandID) const
{
    const auto &updatedAt = m_brain->updatedAt();
    return m_brain->brandID() == brandID && updatedAt && !m_brain->outdated()
           && static_cast<double>(updatedAt->msecsTo(clock().now())) / 1000.0 < freshSeconds;
}

// Once the ledger store reports itself outdated, brainFresh fails and the next Brain reload reads
// again even within the time limit. Other sections ignore the call.
void ShellModel::outdate(Section section, const QString &brandID)
{
    if (section == Section::brain)
        m_brain->outdate(brandID);
}

// `updatedAt` arrives with a value that stays as it is for sections not handled here. Ask and
// Brain overwrite it outright, so a ledger never loaded clears it, while Alerts replaces it only
// when the selected business has an entry.
void ShellModel::sectionUpdatedAt(Section section, std::optional<QDateTime> &updatedAt) const
{
    if (section == Section::ask)
        updatedAt = m_ask->updatedAt();
    else if (section == Section::brain)
        updatedAt = m_brain->updatedAt();
    if (const auto selected = business(); section == Section::alerts && selected) {
        if (const auto found = m_alerts->updatedAt().constFind(selected->brandID);
            found != m_alerts->updatedAt().cend())
            updatedAt = *found;
    }
}

} // namespace kivo
