#include "shell/SectionHost.h"

#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "metrics/BusinessSelection.h"
#include "platform/Preferences.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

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
    case ShellSection::connections: return true;
    default: return false;
    }
}

} // namespace

SectionHost::SectionHost(ShellWorkspace &workspace, ShellAccount &account, PlatformSeams seams, Clock &clock,
                         QObject *parent)
    : QObject(parent), m_workspace(workspace), m_account(account), m_seams(seams), m_clock(clock)
{
    m_salesLine = std::make_unique<SidebarSalesStore>(
        m_account.api(), std::make_shared<ExchangeRateStore>(&m_seams.defaults, m_clock),
        [&preferences = m_seams.preferences] { return preferences.displayCurrency(); }, m_clock);
    const std::optional<int> saved = m_workspace.savedReportDays();
    m_days = saved && isReportPeriod(*saved) ? *saved : 7;
    m_announcedBusiness = business();
    m_sessionUser = m_account.userID();
    connect(&m_account, &ShellAccount::changed, this, &SectionHost::sessionMayHaveChanged);
    connect(&m_workspace, &ShellWorkspace::changed, this, &SectionHost::businessMayHaveChanged);
    connect(&m_account, &ShellAccount::changed, this, &SectionHost::businessMayHaveChanged);
    // The key follows the session, the business, the period and the section; the views
    // need not be on screen for a sign-out to empty the stores.
    connect(&m_workspace, &ShellWorkspace::changed, this, &SectionHost::keyMayHaveChanged);
    connect(&m_account, &ShellAccount::changed, this, &SectionHost::keyMayHaveChanged);
    connect(this, &SectionHost::changed, this, &SectionHost::keyMayHaveChanged);
}

SectionHost::~SectionHost() = default;

void SectionHost::businessMayHaveChanged()
{
    std::optional<Brand> now = business();
    if (now == m_announcedBusiness)
        return;
    m_announcedBusiness = std::move(now);
    Q_EMIT changed();
}

void SectionHost::setSection(Section section)
{
    if (section == m_section)
        return;
    m_screenStates.forget(m_section);
    m_section = section;
    Q_EMIT changed();
}

void SectionHost::setDays(int days)
{
    if (!isReportPeriod(days) || days == m_days)
        return;
    m_days = days;
    m_workspace.saveReportPeriods(days);
    Q_EMIT changed();
}

void SectionHost::setShowingSwitcher(bool showing)
{
    if (showing == m_showingSwitcher)
        return;
    m_showingSwitcher = showing;
    if (!showing)
        m_switcherDraft = {};
    Q_EMIT changed();
}

std::optional<Brand> SectionHost::business() const
{
    return BusinessSelection::resolve(m_workspace.savedBrandID(), m_workspace.workspaceBrandID(), m_account.brands());
}

QString SectionHost::businessSpokenName() const
{
    const auto shown = business();
    return localizedText(u"Business: %@"_s, {shown ? shown->name : localizedText(u"none"_s)});
}

QString SectionHost::addBusinessTitle()
{
    return localizedText(u"Add a business on %@"_s, {Preferences::websiteURL().host()});
}

void SectionHost::selectBusiness(const QString &brandID)
{
    m_workspace.setSavedBrandID(brandID);
    // Announced once, below, whatever the save says on its way.
    m_announcedBusiness = business();
    try {
        m_workspace.save();
    } catch (const Error &error) {
        // The choice still holds for this run.
        m_workspace.setError(error.description());
    }
    Q_EMIT changed();
}

QList<QuickSwitcher::Item> SectionHost::switcherItems() const
{
    QList<QuickSwitcher::NamedBusiness> businesses;
    for (const Brand &brand : m_account.brands())
        businesses.append({brand.brandID, brand.name});
    const auto selected = business();
    return QuickSwitcher::items(m_workspace.workspaces(), businesses,
                                selected ? std::optional<QString>(selected->brandID) : std::nullopt);
}

void SectionHost::perform(const QuickSwitcher::Target &target)
{
    setShowingSwitcher(false);
    switch (target.kind) {
    case QuickSwitcher::Target::Kind::section: setSection(target.section); break;
    case QuickSwitcher::Target::Kind::workspace:
        m_workspace.selectWorkspace(target.workspace);
        setSection(Section::openIn);
        break;
    case QuickSwitcher::Target::Kind::business: selectBusiness(target.business); break;
    }
}

void SectionHost::sessionMayHaveChanged()
{
    const auto user = m_account.userID();
    if (user != m_sessionUser) {
        const bool another = m_sessionUser && user;
        m_sessionUser = user;
        // Nothing of one user stays for the next, even when the key comes out the same.
        if (another) {
            clearAll();
            m_runningKey.clear();
        }
    }
    const AccountSessionState state = m_account.sessionState();
    if (m_account.hasUser() && state == AccountSessionState::unavailable)
        setOutage(m_account.statusDetail());
    else if (m_outage && state != AccountSessionState::restoring) {
        setOutage(std::nullopt);
        // The check succeeded again: what was not read meanwhile is read now.
        if (m_shown && gateOpen())
            startReload();
    }
}

void SectionHost::setOutage(std::optional<QString> reason)
{
    m_outage = reason.has_value();
    for (const auto &[section, store] : m_screenStores)
        store->setOutage(reason);
}

AccountSessionState SectionHost::keyState() const
{
    // A known user's session checked again (on activation, after a cookie change) or one
    // that could not be checked (the service down for a moment) keeps the window as it
    // is: clearing and reading everything again would blank every figure for a hiccup.
    // Only a confirmed sign-out, another user or a lost business changes the key.
    const AccountSessionState state = m_account.sessionState();
    if (m_account.hasUser() && (state == AccountSessionState::restoring || state == AccountSessionState::unavailable))
        return AccountSessionState::signedIn;
    return state;
}

bool SectionHost::gateOpen() const
{
    return keyState() == AccountSessionState::signedIn && business().has_value();
}

void SectionHost::setShown(bool shown)
{
    m_shown = shown;
    if (!shown)
        return;
    // The first showing starts the run of the current key; a later one only when the key
    // moved while the views were away. Coming back is not new data: activation reloads
    // what has gone stale.
    if (!m_everShown || reloadKey() != m_runningKey)
        startReload();
    m_everShown = true;
}

void SectionHost::keyMayHaveChanged()
{
    if (reloadKey() == m_runningKey)
        return;
    if (!gateOpen()) {
        // Nothing of the old session may stay, whether the views are shown or not.
        startReload();
        return;
    }
    if (m_shown)
        startReload();
}

void SectionHost::startReload()
{
    m_runningKey = reloadKey();
    // The run before goes on to its end; the stores' generations drop what it brings
    // after a newer load started.
    reload(false);
}

void SectionHost::reloadSalesLine()
{
    const auto selected = business();
    m_salesLine->load(gateOpen() && selected ? std::optional<QString>(selected->brandID) : std::nullopt);
}

QString SectionHost::reloadKey() const
{
    const auto selected = business();
    return QStringList{ShellAccount::name(keyState()), selected ? selected->brandID : u"-"_s, QString::number(m_days),
                       sectionID(m_section)}
        .join(QLatin1Char('|'));
}

void SectionHost::addScreenStore(Section section, std::unique_ptr<ScreenStoreBase> store)
{
    Q_ASSERT(isScreenSection(section));
    m_screenStores[section] = std::move(store);
}

ScreenStoreBase *SectionHost::screenStore(Section section) const
{
    const auto found = m_screenStores.find(section);
    return found == m_screenStores.end() ? nullptr : found->second.get();
}

int SectionHost::storeDays(Section section) const
{
    return sectionFollowsPeriod(section) ? m_days : 0;
}

bool SectionHost::stillSelected(const QString &brandID) const
{
    const auto selected = business();
    return selected && selected->brandID == brandID;
}

void SectionHost::clearAll()
{
    for (const auto &[section, store] : m_screenStores)
        store->clear();
    clearSections();
    // What was typed or chosen on a screen is the signed-out account's too.
    const bool held = m_screenStates.forgetAll() || m_switcherDraft != SwitcherDraft{};
    m_switcherDraft = {};
    // Also drops a load of the line under way.
    m_salesLine->load(std::nullopt);
    setPlan(std::nullopt);
    setConnectionHealth(std::nullopt);
    m_healthBusinessID.reset();
    if (held)
        Q_EMIT screenStatesForgotten();
}

void SectionHost::setPlan(std::optional<PlanSummary> plan)
{
    if (plan == m_plan)
        return;
    m_plan = std::move(plan);
    Q_EMIT changed();
}

void SectionHost::setConnectionHealth(std::optional<ConnectionDot> health)
{
    if (health == m_connectionHealth)
        return;
    m_connectionHealth = health;
    Q_EMIT changed();
}

QCoro::Task<> SectionHost::reload(bool force)
{
    const auto selected = business();
    if (!gateOpen() || !selected) {
        clearAll();
        co_return;
    }
    const QString id = selected->brandID;
    QPointer<SectionHost> self(this);
    const Section section = m_section;
    ScreenStoreBase *store = screenStore(section);
    const int days = storeDays(section);
    // The section's first read leaves before anything redraws for the reload. A load of
    // the same business and period under way brings what a new one would.
    std::optional<QCoro::Task<>> loading;
    if (store && (force || (!store->isFresh(id, days, freshSeconds, m_clock.now()) && !store->isLoading(id, days))))
        loading = store->load(id, days);
    QPointer<ScreenStoreBase> guard(store);
    if (force) {
        // Every figure the window shows is read again together, the sidebar's line too.
        reloadSalesLine();
        Q_EMIT refreshStarted(id);
    }
    if (!self)
        co_return;
    if (m_healthBusinessID != id) {
        setConnectionHealth(std::nullopt);
        m_healthBusinessID = id;
    }

    // Runs overtaken by a newer key go on to their end; the stores' generations and the
    // business tests below keep their late results from overwriting newer ones.
    if (store) {
        if (loading)
            co_await std::move(*loading);
        if (!self || !guard)
            co_return;
        if (const auto health = store->health(); health && stillSelected(id))
            setConnectionHealth(health);
    }

    auto own = reloadSection(section, id, force);
    co_await std::move(own);
    if (!self)
        co_return;

    if (!stillSelected(id))
        co_return;
    // The plan read began for this business; a later selection must not show it.
    std::optional<PlanSummary> plan;
    try {
        if (APIReading *client = m_account.client()) {
            auto read = PlanSummary::read(*client, id);
            plan = co_await std::move(read);
        }
    } catch (const Error &) {
        // Only a cancellation comes through: the run ends, the plan shown stays.
        co_return;
    }
    if (self && stillSelected(id))
        setPlan(std::move(plan));
}

QCoro::Task<> SectionHost::reloadIfStale()
{
    const ScreenStoreBase *store = screenStore(m_section);
    std::optional<QDateTime> updatedAt = store ? store->updatedAt() : std::nullopt;
    sectionUpdatedAt(m_section, updatedAt);
    if (!updatedAt)
        co_return;
    if (static_cast<double>(updatedAt->msecsTo(m_clock.now())) / 1000.0 > staleSeconds) {
        auto reloading = reload(true);
        co_await std::move(reloading);
    }
}

QCoro::Task<> SectionHost::reloadSection(Section, QString, bool)
{
    co_return;
}

void SectionHost::sectionUpdatedAt(Section, std::optional<QDateTime> &) const
{}

void SectionHost::clearSections()
{}

void SectionHost::outdate(Section, const QString &)
{}

} // namespace kivo
