/*
 * Tracks the state of a load around a snapshot that the derived class holds. A load takes a number
 * from begin(), announces itself, reports success or failure and finishes with ended(); the number
 * keeps a load overtaken by a newer one from touching the newer one's state.
 */
#include "session/ScreenStore.h"

namespace kivo {

ScreenStoreBase::ScreenStoreBase(APIReading &api, Clock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_clock(clock)
{}

ScreenStoreBase::~ScreenStoreBase() = default;

QString ScreenStoreBase::key(const QString &brandID, int days)
{
    return brandID + QLatin1Char('|') + QString::number(days);
}

LoadGeneration::Number ScreenStoreBase::begin(const QString &brandID, int days)
{
    const QString newKey = key(brandID, days);
    // Reloading the same key keeps the old snapshot, time and problem until the new outcome. With
    // "b1|7" loaded, asking for b1 over 30 days gives "b1|30" and empties them.
    if (m_loadedKey != newKey) {
        dropSnapshot();
        m_updatedAt.reset();
        m_problem.reset();
    }
    m_loadedKey = newKey;
    m_brandID = brandID;
    const LoadGeneration::Number number = m_generation.begin();
    m_loading = true;
    return number;
}

void ScreenStoreBase::announce(LoadGeneration::Number number)
{
    // A load that ended before this was announced by its end.
    if (isCurrent(number) && m_loading)
        Q_EMIT changed();
}

// Does not check the load's number, so the caller must. Loading is still set here, which keeps
// isFresh() false until ended().
void ScreenStoreBase::succeeded()
{
    m_updatedAt = m_clock.now();
    m_problem.reset();
    m_outage.reset();
    Q_EMIT changed();
}

void ScreenStoreBase::failed(LoadGeneration::Number number, const Error &error)
{
    // A cancelled load is never shown as a failure.
    if (error.isCancellation() || !isCurrent(number))
        return;
    m_problem = error.description();
    Q_EMIT changed();
}

void ScreenStoreBase::ended(LoadGeneration::Number number)
{
    // An overtaken load must not clear the flag the newer one set.
    if (!isCurrent(number))
        return;
    m_loading = false;
    Q_EMIT changed();
}

bool ScreenStoreBase::isFresh(const QString &brandID, int days, double within, const QDateTime &now) const
{
    if (m_loadedKey != key(brandID, days) || m_problem || m_loading || !m_updatedAt)
        return false;
    return static_cast<double>(m_updatedAt->msecsTo(now)) / 1000.0 < within;
}

void ScreenStoreBase::clear()
{
    m_generation.drop();
    dropSnapshot();
    m_updatedAt.reset();
    m_problem.reset();
    m_outage.reset();
    // The ended() of a load dropped above returns early, so the flag has to be cleared here.
    m_loading = false;
    m_loadedKey.reset();
    m_brandID.reset();
    Q_EMIT changed();
}

ScreenStatus ScreenStoreBase::status() const
{
    // The load's own problem takes precedence over an outage.
    return ScreenStatus::of(hasSnapshot(), m_problem ? m_problem : m_outage, m_loading);
}

void ScreenStoreBase::setOutage(std::optional<QString> reason)
{
    if (reason == m_outage)
        return;
    m_outage = std::move(reason);
    Q_EMIT changed();
}

} // namespace kivo
