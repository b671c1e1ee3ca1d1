/*
 * Loads alerts per business, stores them and has new ones announced. A load stores its decoded
 * list, works out the unseen alerts, saves the seen ids and hands the new alerts to announce; the
 * notifier's answer returns through announced, which adds an accepted id to the seen set. The
 * coroutines join a generation before they wait and compare it afterwards, so clear() can drop
 * work under way. The centre itself may be gone after a wait, which the QPointer checks catch.
 */
#include "alerts/AlertsCenter.h"

#include "kit/Error.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QByteArray readBody(bool all, const QStringList &ids)
{
    return JSONBody::make(QJsonObject{{u"all"_s, all}, {u"ids"_s, QJsonArray::fromStringList(ids)}});
}

QString loadProblem()
{
    return localizedText(u"Your alerts couldn’t load."_s);
}

QString fallbackName()
{
    return u"Kivo Ads"_s;
}

int countUnread(const AlertsList &list)
{
    return int(
        std::count_if(list.alerts.cbegin(), list.alerts.cend(), [](const AlertItem &item) { return !item.read; }));
}

} // namespace

AlertsCenter::AlertsCenter(APIWriting &api, AlertsSeenStoring &seen, AlertNotifying *notifier, Clock &clock,
                           QObject *parent)
    : QObject(parent), m_api(api), m_seen(seen), m_notifier(nullptr), m_clock(clock)
{
    setNotifier(notifier);
}

AlertsCenter::~AlertsCenter()
{
    setNotifier(nullptr);
}

void AlertsCenter::setNotifier(AlertNotifying *notifier)
{
    // The old notifier's callback captures this, so it is taken back before the pointer changes;
    // the destructor relies on that. The old notifier must therefore still be alive here.
    if (m_notifier)
        m_notifier->setOnReachable({});
    m_notifier = notifier;
    if (m_notifier)
        m_notifier->setOnReachable([this] { announceWaiting(); });
}

QCoro::Task<> AlertsCenter::load(QString brandID, std::optional<QString> name)
{
    if (m_loading.contains(brandID))
        co_return;
    // Loads of different businesses run side by side; only a clear overtakes them.
    const LoadGeneration::Number number = m_generation.join();
    // Entered before the first signal and wait, so a second load of the business started from a
    // changed() handler returns at once.
    m_loading.insert(brandID);
    Q_EMIT changed();

    QPointer<AlertsCenter> self(this);
    std::optional<AlertsList> list;
    try {
        auto read = m_api.response(path, brandQuery(brandID));
        const APIResponse answer = co_await std::move(read);
        list = AlertsList::decode(answer.data);
    } catch (const Error &) {
        list.reset();
    }
    // Cleared meanwhile (a sign-out): the answer belongs to a session that has ended,
    // and `loading` already belongs to whatever loads after the clear.
    if (!self || !m_generation.isCurrent(number))
        co_return;

    // This path touches neither m_lists nor m_updatedAt, so the older list stays with its own time
    // beside the problem.
    if (!list) {
        m_problems.insert(brandID, loadProblem());
        if (m_states.changed(brandID, u"couldn't load"_s))
            qCInfo(logAlerts, "alerts: couldn't load");
        m_loading.remove(brandID);
        Q_EMIT changed();
        co_return;
    }

    m_problems.remove(brandID);
    storeList(brandID, *list);
    m_updatedAt.insert(brandID, m_clock.now());

    // Seen ids are kept whether notifications are on or off, so alerts that came while
    // they were off are never announced later. With them on, a new one counts as seen
    // only once a service took it: until then it waits for one.
    auto fresh = AlertsList::fresh(list->alerts, m_seen.seen(brandID));
    const bool announcing = m_notifier && m_notifier->enabled();
    const bool undeliverable = announcing && !m_notifier->reachable();
    // With a and b listed, both unread, and only a seen before, fresh.seen holds a and b. b is
    // taken out here, so the saved set holds just a until announced() adds b.
    if (announcing) {
        for (const auto &item : std::as_const(fresh.notify))
            fresh.seen.remove(item.id);
    }
    // On a first load notify is empty, so the listed ids are saved as seen and the next load has a
    // set to compare with.
    m_seen.save(fresh.seen, brandID);

    const QString state = u"%1 in 14 days, %2 unread, %3 new, notifications %4"_s.arg(list->alerts.size())
                              .arg(unread(brandID))
                              .arg(fresh.notify.size())
                              .arg(undeliverable ? u"on, no service"_s
                                   : announcing  ? u"on"_s
                                                 : u"off"_s);
    if (m_states.changed(brandID, state))
        qCInfo(logAlerts, "alerts: %s", qUtf8Printable(state));
    // Stored before announcing, because announce() reads the subtitle from here, also when
    // announceWaiting() calls it later.
    m_names.insert(brandID, name.value_or(fallbackName()));
    if (announcing && !undeliverable)
        announce(brandID, fresh.notify);

    m_loading.remove(brandID);
    Q_EMIT changed();
}

void AlertsCenter::announce(const QString &brandID, const QList<AlertItem> &alerts)
{
    QPointer<AlertsCenter> self(this);
    const QString subtitle = m_names.value(brandID, fallbackName());
    for (const auto &item : alerts) {
        // A post still waiting for its answer is not made twice.
        if (!m_announcing.insert({brandID, item.id}).second)
            continue;
        // The answer may come inside post() or after the centre is gone. The pair is therefore
        // entered in m_announcing beforehand, and the callback holds a QPointer and its own copies
        // of both ids.
        m_notifier->post(item, subtitle, brandID, [self, brandID, id = item.id](bool accepted) {
            if (self)
                self->announced(brandID, id, accepted);
        });
    }
}

void AlertsCenter::announceWaiting()
{
    if (!m_notifier || !m_notifier->enabled())
        return;
    // Alerts that no service took were kept out of the saved set, so the same comparison as in
    // load() finds them again.
    for (auto list = m_lists.cbegin(); list != m_lists.cend(); ++list) {
        // A business never seen before has nothing waiting: its first list only set
        // what counts as seen.
        if (const auto seen = m_seen.seen(list.key()))
            announce(list.key(), AlertsList::fresh(list->alerts, seen).notify);
    }
}

void AlertsCenter::announced(const QString &brandID, const QString &alertID, bool accepted)
{
    // Erased after a refusal too, so that a later load or announceWaiting() can post the alert
    // again.
    m_announcing.erase({brandID, alertID});
    if (!accepted)
        return;
    // Read afresh, because a load may have saved a newer set since the post; writing back an older
    // copy would lose its ids.
    QSet<QString> seen = m_seen.seen(brandID).value_or(QSet<QString>());
    seen.insert(alertID);
    m_seen.save(seen, brandID);
}

// A business that is already loading is passed over by load(), not waited for. Lists of businesses
// not named go only after the last load, so they stay available until then; an empty brandIDs
// drops every list.
QCoro::Task<> AlertsCenter::refresh(QStringList brandIDs, QHash<QString, QString> names)
{
    QPointer<AlertsCenter> self(this);
    const LoadGeneration::Number number = m_generation.join();
    for (const auto &brandID : brandIDs) {
        const auto found = names.constFind(brandID);
        auto loadOne = load(brandID, found == names.cend() ? std::nullopt : std::optional<QString>(*found));
        co_await std::move(loadOne);
        // A clear ends the round: the businesses named belonged to the old session.
        if (!self || !m_generation.isCurrent(number))
            co_return;
    }
    const QSet<QString> keep(brandIDs.cbegin(), brandIDs.cend());
    bool dropped = false;
    for (auto it = m_lists.begin(); it != m_lists.end();) {
        if (keep.contains(it.key())) {
            ++it;
        } else {
            // The name goes first, since the iterator's key is no longer valid after the erase.
            m_names.remove(it.key());
            it = m_lists.erase(it);
            dropped = true;
        }
    }
    if (dropped) {
        Q_EMIT listsChanged();
        Q_EMIT changed();
    }
}

std::optional<AlertsList> AlertsCenter::list(const QString &brandID) const
{
    const auto found = m_lists.constFind(brandID);
    if (found == m_lists.cend())
        return std::nullopt;
    return *found;
}

int AlertsCenter::unread(const QString &brandID) const
{
    const auto found = m_lists.constFind(brandID);
    return found == m_lists.cend() ? 0 : countUnread(*found);
}

int AlertsCenter::unread(const QHash<QString, AlertsList> &lists)
{
    int total = 0;
    for (const auto &list : lists)
        total += countUnread(list);
    return total;
}

void AlertsCenter::clear()
{
    // Makes the numbers joined earlier stale first, so loads that resume later leave without
    // touching the collections emptied below.
    m_generation.drop();
    const bool hadLists = !m_lists.isEmpty();
    m_lists.clear();
    m_problems.clear();
    m_updatedAt.clear();
    m_names.clear();
    // The dropped loads no longer hold their businesses: the next session loads at once.
    m_loading.clear();
    if (hadLists)
        Q_EMIT listsChanged();
    Q_EMIT changed();
}

QCoro::Task<> AlertsCenter::markRead(QString brandID, QStringList ids)
{
    // Ids that are unknown or already read are left out, so with a unread and b read, the ids a,
    // b, x send only a. Without a stored list nothing is sent.
    QStringList selected;
    if (const auto found = m_lists.constFind(brandID); found != m_lists.cend()) {
        for (const auto &id : ids) {
            const bool unreadHere = std::any_of(found->alerts.cbegin(), found->alerts.cend(),
                                                [&id](const AlertItem &item) { return item.id == id && !item.read; });
            if (unreadHere)
                selected.append(id);
        }
    }
    if (selected.isEmpty())
        co_return;

    QPointer<AlertsCenter> self(this);
    const LoadGeneration::Number number = m_generation.join();
    auto write = m_api.send(readPath, brandQuery(brandID), readBody(false, selected));
    co_await std::move(write);
    if (!self)
        co_return;

    // Looked up anew after the wait: a load may have replaced the list or a refresh dropped it,
    // and the earlier iterator would be stale.
    if (const auto found = m_lists.constFind(brandID); found != m_lists.cend() && m_generation.isCurrent(number)) {
        AlertsList list = *found;
        for (auto &item : list.alerts) {
            if (selected.contains(item.id))
                item.read = true;
        }
        list.unread = countUnread(list);
        storeList(brandID, list);
        Q_EMIT changed();
    }
    qCInfo(logAlerts, "alerts: marked %lld read", qint64(selected.size()));
}

QCoro::Task<> AlertsCenter::markAllRead(QString brandID)
{
    if (unread(brandID) == 0)
        co_return;

    QPointer<AlertsCenter> self(this);
    const LoadGeneration::Number number = m_generation.join();
    auto write = m_api.send(readPath, brandQuery(brandID), readBody(true, {}));
    co_await std::move(write);
    if (!self)
        co_return;

    if (const auto found = m_lists.constFind(brandID); found != m_lists.cend() && m_generation.isCurrent(number)) {
        AlertsList list = *found;
        for (auto &item : list.alerts)
            item.read = true;
        list.unread = 0;
        storeList(brandID, list);
        Q_EMIT changed();
    }
    qCInfo(logAlerts, "alerts: marked all read");
}

// Lists are stored only through here, so no stored change misses listsChanged. changed() is left
// to the callers, who send it once their other fields are set.
void AlertsCenter::storeList(const QString &brandID, const AlertsList &list)
{
    m_lists.insert(brandID, list);
    Q_EMIT listsChanged();
}

} // namespace kivo
