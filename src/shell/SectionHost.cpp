#include "shell/SectionHost.h"

#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "metrics/BusinessSelection.h"
#include "platform/Preferences.h"
#include "session/BrandQuery.h"
#include "session/OptionalRead.h"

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
    case ShellSection::connections: return true;
    default: return false;
    }
}

} // namespace

SectionHost::SectionHost(ShellWorkspace &workspace, ShellAccount &account, Clock &clock, QObject *parent)
    : QObject(parent), m_workspace(workspace), m_account(account), m_clock(clock)
{
    m_days = isReportPeriod(m_account.days()) ? m_account.days() : 7;
    m_announcedBusiness = business();
    connect(&m_workspace, &ShellWorkspace::changed, this, &SectionHost::businessMayHaveChanged);
    connect(&m_account, &ShellAccount::changed, this, &SectionHost::businessMayHaveChanged);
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
    m_section = section;
    Q_EMIT changed();
}

void SectionHost::setDays(int days)
{
    if (!isReportPeriod(days) || days == m_days)
        return;
    m_days = days;
    m_account.setDays(days);
    m_workspace.saveReportPeriods();
    Q_EMIT changed();
}

void SectionHost::setShowingSwitcher(bool showing)
{
    if (showing == m_showingSwitcher)
        return;
    m_showingSwitcher = showing;
    Q_EMIT changed();
}

std::optional<Brand> SectionHost::business() const
{
    return BusinessSelection::resolve(m_workspace.savedBrandID(), m_workspace.workspaceBrandID(), m_account.brands());
}

QString SectionHost::businessSpokenName() const
{
    const auto shown = business();
    return localizedText(QStringLiteral("Business: %@"), {shown ? shown->name : localizedText(QStringLiteral("none"))});
}

QString SectionHost::addBusinessTitle()
{
    return localizedText(QStringLiteral("Add a business on %@"), {Preferences::websiteURL().host()});
}

void SectionHost::selectBusiness(const QString &brandID)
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

QList<QuickSwitcher::Item> SectionHost::switcherItems() const
{
    QList<QuickSwitcher::NamedBusiness> businesses;
    for (const Brand &brand : m_account.brands())
        businesses.append({brand.brandId, brand.name});
    const auto selected = business();
    return QuickSwitcher::items(m_workspace.workspaces(), businesses,
                                selected ? std::optional<QString>(selected->brandId) : std::nullopt);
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

QString SectionHost::reloadKey() const
{
    const auto selected = business();
    return QStringList{ShellAccount::name(m_account.sessionState()), selected ? selected->brandId : QStringLiteral("-"),
                       QString::number(m_days), sectionID(m_section)}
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
    return selected && selected->brandId == brandID;
}

void SectionHost::clearAll()
{
    for (const auto &[section, store] : m_screenStores)
        store->clear();
    clearSections();
    setPlan(std::nullopt);
    setConnectionHealth(std::nullopt);
    m_healthBusinessID.reset();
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
    QPointer<SectionHost> self(this);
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

    auto own = reloadSection(section, id, force);
    co_await std::move(own);
    if (!self)
        co_return;

    if (!stillSelected(id))
        co_return;
    // The plan read began for this business; a later selection must not show it.
    std::optional<PlanSummary> plan;
    try {
        auto read = loadPlan(id);
        plan = co_await std::move(read);
    } catch (...) {
        // Only a cancellation comes through: the run ends, the plan shown stays.
        co_return;
    }
    if (self && stillSelected(id))
        setPlan(std::move(plan));
}

QCoro::Task<std::optional<PlanSummary>> SectionHost::loadPlan(QString brandID)
{
    APIReading *client = m_account.client();
    if (!client)
        co_return std::nullopt;
    const QueryItems query = brandQuery(brandID);
    auto read = optionalRead(*client, planPath, query,
                             [](const APIResponse &answer) { return PlanSummary::decode(answer.data); });
    co_return co_await std::move(read);
}

QCoro::Task<> SectionHost::reloadIfStale()
{
    const ScreenStoreBase *store = screenStore(m_section);
    std::optional<QDateTime> updatedAt = store ? store->updatedAt() : std::nullopt;
    sectionUpdatedAt(m_section, updatedAt);
    if (!updatedAt)
        co_return;
    if (static_cast<double>(updatedAt->msecsTo(m_clock.now())) / 1000.0 > staleSeconds)
        co_await reload(true);
}

QCoro::Task<> SectionHost::reloadSection(Section, QString, bool)
{
    co_return;
}

void SectionHost::sectionUpdatedAt(Section, std::optional<QDateTime> &) const
{}

void SectionHost::clearSections()
{}

} // namespace kivo
