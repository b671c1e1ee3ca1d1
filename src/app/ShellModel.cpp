#include "app/ShellModel.h"

#include "ads/AdsScreenData.h"
#include "alerts/AlertsCenter.h"
#include "alerts/AlertsSeenDefaults.h"
#include "alerts/ConnectionsScreenData.h"
#include "changes/AdChangesStore.h"
#include "home/HomeLoader.h"
#include "home/SalesScreenData.h"
#include "insights/AskStore.h"
#include "insights/InsightsScreenData.h"
#include "kit/Error.h"
#include "ledger/BrainStore.h"
#include "metrics/BusinessSelection.h"

#include <QPointer>

namespace kivo {

namespace {

bool isReportPeriod(int days)
{
    return days == 1 || days == 7 || days == 30;
}

bool isScreenSection(ShellSection section)
{
    switch (section) {
    case ShellSection::home:
    case ShellSection::ads:
    case ShellSection::sales:
    case ShellSection::insights:
    case ShellSection::connections:
        return true;
    default:
        return false;
    }
}

} // namespace

ShellModel::ShellModel(ShellWorkspace &workspace, ShellAccount &account, Clock &clock, QObject *parent)
    : QObject(parent),
      m_workspace(workspace),
      m_account(account),
      m_clock(clock),
      m_ask(std::make_unique<AskStore>(account.api(), nullptr, clock)),
      m_brain(std::make_unique<BrainStore>(account.api(), clock)),
      m_alertsSeen(std::make_unique<AlertsSeenDefaults>(Defaults::standard())),
      m_alerts(std::make_unique<AlertsCenter>(account.api(), *m_alertsSeen, nullptr, clock)),
      m_changes(std::make_unique<AdChangesStore>(account.api(), clock))
{
    m_days = isReportPeriod(m_account.days()) ? m_account.days() : 7;
    addScreenStore(Section::home, std::make_unique<ScreenStore<HomeSnapshot>>(account.api(), &HomeLoader::load, clock));
    addScreenStore(Section::ads,
                   std::make_unique<ScreenStore<AdsScreenData>>(account.api(), &AdsScreenData::fetch, clock));
    addScreenStore(Section::insights, std::make_unique<ScreenStore<InsightsScreenData>>(
                                          account.api(), [](APIReading &api, QString brandID, int) {
                                              return InsightsScreenData::fetch(api, std::move(brandID));
                                          },
                                          clock));
    addScreenStore(Section::sales,
                   std::make_unique<ScreenStore<SalesScreenData>>(account.api(), &SalesScreenData::fetch, clock));
    addScreenStore(Section::connections,
                   std::make_unique<ScreenStore<ConnectionsScreenData>>(
                       account.api(),
                       [&clock](APIReading &api, QString brandID, int) {
                           return ConnectionsScreenData::fetch(api, std::move(brandID), clock.now());
                       },
                       clock));
    m_announcedBusiness = business();
    connect(&m_workspace, &ShellWorkspace::changed, this, &ShellModel::businessMayHaveChanged);
    connect(&m_account, &ShellAccount::changed, this, &ShellModel::businessMayHaveChanged);
}

ShellModel::~ShellModel() = default;

void ShellModel::businessMayHaveChanged()
{
    std::optional<Brand> now = business();
    if (now == m_announcedBusiness)
        return;
    m_announcedBusiness = std::move(now);
    Q_EMIT changed();
}

void ShellModel::setSection(Section section)
{
    if (section == m_section)
        return;
    m_section = section;
    Q_EMIT changed();
}

void ShellModel::setDays(int days)
{
    if (!isReportPeriod(days) || days == m_days)
        return;
    m_days = days;
    m_account.setDays(days);
    m_workspace.saveReportPeriods();
    Q_EMIT changed();
}

void ShellModel::setShowingSwitcher(bool showing)
{
    if (showing == m_showingSwitcher)
        return;
    m_showingSwitcher = showing;
    Q_EMIT changed();
}

std::optional<Brand> ShellModel::business() const
{
    return BusinessSelection::resolve(m_workspace.savedBrandID(), m_workspace.workspaceBrandID(), m_account.brands());
}

void ShellModel::selectBusiness(const QString &brandID)
{
    m_workspace.setSavedBrandID(brandID);
    // Announced once, below, whatever the save says on its way.
    m_announcedBusiness = business();
    try {
        m_workspace.save();
    } catch (...) {
        // The choice still holds for this run.
        m_workspace.setError(describe(std::current_exception()));
    }
    Q_EMIT changed();
}

QList<QuickSwitcher::Item> ShellModel::switcherItems() const
{
    QList<QuickSwitcher::NamedBusiness> businesses;
    for (const Brand &brand : m_account.brands())
        businesses.append({brand.brandId, brand.name});
    const auto selected = business();
    return QuickSwitcher::items(m_workspace.workspaces(), businesses,
                                selected ? std::optional<QString>(selected->brandId) : std::nullopt);
}

void ShellModel::perform(const QuickSwitcher::Target &target)
{
    setShowingSwitcher(false);
    switch (target.kind) {
    case QuickSwitcher::Target::Kind::section:
        setSection(target.section);
        break;
    case QuickSwitcher::Target::Kind::workspace:
        m_workspace.selectWorkspace(target.workspace);
        setSection(Section::openIn);
        break;
    case QuickSwitcher::Target::Kind::business:
        selectBusiness(target.business);
        break;
    }
}

QString ShellModel::reloadKey() const
{
    const auto selected = business();
    return QStringList{ShellAccount::name(m_account.sessionState()),
                       selected ? selected->brandId : QStringLiteral("-"), QString::number(m_days),
                       sectionID(m_section)}
        .join(QLatin1Char('|'));
}

void ShellModel::addScreenStore(Section section, std::unique_ptr<ScreenStoreBase> store)
{
    Q_ASSERT(isScreenSection(section));
    m_screenStores[section] = std::move(store);
}

ScreenStoreBase *ShellModel::screenStore(Section section) const
{
    const auto found = m_screenStores.find(section);
    return found == m_screenStores.end() ? nullptr : found->second.get();
}

int ShellModel::storeDays(Section section) const
{
    return sectionFollowsPeriod(section) ? m_days : 0;
}

bool ShellModel::stillSelected(const QString &brandID) const
{
    const auto selected = business();
    return selected && selected->brandId == brandID;
}

void ShellModel::clearAll()
{
    for (const auto &[section, store] : m_screenStores)
        store->clear();
    m_ask->clear();
    m_brain->clear();
    m_changes->clear();
    m_alerts->clear();
    setPlan(std::nullopt);
    setConnectionHealth(std::nullopt);
    m_healthBusinessID.reset();
}

void ShellModel::setPlan(std::optional<PlanSummary> plan)
{
    if (plan == m_plan)
        return;
    m_plan = std::move(plan);
    Q_EMIT changed();
}

void ShellModel::setConnectionHealth(std::optional<ConnectionDot> health)
{
    if (health == m_connectionHealth)
        return;
    m_connectionHealth = health;
    Q_EMIT changed();
}

QCoro::Task<> ShellModel::reload(bool force)
{
    const auto selected = business();
    if (m_account.sessionState() != AccountSessionState::signedIn || !selected) {
        clearAll();
        co_return;
    }
    const QString id = selected->brandId;
    if (m_healthBusinessID != id) {
        setConnectionHealth(std::nullopt);
        m_healthBusinessID = id;
    }

    // Runs overtaken by a newer key go on to their end; the stores' generations and the
    // business tests below keep their late results from overwriting newer ones.
    QPointer<ShellModel> self(this);
    const Section section = m_section;
    if (ScreenStoreBase *store = screenStore(section)) {
        const int days = storeDays(section);
        QPointer<ScreenStoreBase> guard(store);
        if (force || !store->isFresh(id, days, freshSeconds, m_clock.now()))
            co_await store->load(id, days);
        if (!self || !guard)
            co_return;
        if (const auto health = store->health(); health && stillSelected(id))
            setConnectionHealth(health);
    }

    if (section == Section::ads && stillSelected(id)) {
        const auto *ads = screenStore<AdsScreenData>(Section::ads);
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

    if (section == Section::ask) {
        // No freshness test: the conversation and its AI connection are read every time.
        auto opening = m_ask->open(id);
        co_await std::move(opening);
        if (!self)
            co_return;
    }

    if (section == Section::alerts) {
        const auto updated = m_alerts->updatedAt().value(id);
        const bool fresh = updated.isValid() && static_cast<double>(updated.msecsTo(m_clock.now())) / 1000.0 < freshSeconds;
        if (force || !fresh) {
            const auto now = business();
            auto loading = m_alerts->load(id, now ? std::optional(now->name) : std::nullopt);
            co_await std::move(loading);
            if (!self)
                co_return;
        }
    }
    // The sidebar's badge needs a count; the section is read again, as the user may have
    // gone to Alerts meanwhile, where the section's own read counts.
    if (m_section != Section::alerts && !m_alerts->list(id) && stillSelected(id)) {
        auto loading = m_alerts->load(id, business()->name);
        co_await std::move(loading);
        if (!self)
            co_return;
    }

    if (!stillSelected(id))
        co_return;
    // The plan read began for this business; a later selection must not show it.
    auto plan = co_await loadPlan(id);
    if (self && stillSelected(id))
        setPlan(std::move(plan));
}

QCoro::Task<std::optional<PlanSummary>> ShellModel::loadPlan(QString brandID)
{
    APIReading *client = m_account.client();
    if (!client)
        co_return std::nullopt;
    QueryItems query;
    query.insert(QStringLiteral("brand_id"), brandID);
    try {
        const auto answer = co_await client->response(planPath, query);
        co_return PlanSummary::decode(answer.data);
    } catch (...) {
        co_return std::nullopt;
    }
}

bool ShellModel::brainFresh(const QString &brandID) const
{
    const auto &updatedAt = m_brain->updatedAt();
    return m_brain->brandID() == brandID && updatedAt &&
           static_cast<double>(updatedAt->msecsTo(m_clock.now())) / 1000.0 < freshSeconds;
}

QCoro::Task<> ShellModel::reloadIfStale()
{
    const ScreenStoreBase *store = screenStore(m_section);
    std::optional<QDateTime> updatedAt = store ? store->updatedAt() : std::nullopt;
    if (m_section == Section::ask)
        updatedAt = m_ask->updatedAt();
    else if (m_section == Section::brain)
        updatedAt = m_brain->updatedAt();
    if (const auto selected = business(); m_section == Section::alerts && selected) {
        if (const auto found = m_alerts->updatedAt().constFind(selected->brandId); found != m_alerts->updatedAt().cend())
            updatedAt = *found;
    }
    if (!updatedAt)
        co_return;
    if (static_cast<double>(updatedAt->msecsTo(m_clock.now())) / 1000.0 > staleSeconds)
        co_await reload(true);
}

} // namespace kivo
