#pragma once

#include "alerts/AlertNotifying.h"
#include "alerts/AlertsList.h"
#include "alerts/AlertsSeenStoring.h"
#include "kit/LoadGeneration.h"
#include "kit/StateLog.h"
#include "platform/Clock.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <set>
#include <utility>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The application's one store of alerts, per business. It keeps the last list the
// service returned, the load that runs, its failure and when the list arrived. Loads
// announce each new unread alert once (seen ids are kept per business), and marking
// read goes through here. Main thread only.
class AlertsCenter : public QObject
{
    Q_OBJECT

public:
    static inline const QString path = u"/alerts"_s;
    static inline const QString readPath = u"/alerts/read"_s;

    // `notifier` may be null: no announcements. The centre keeps references only.
    AlertsCenter(APIWriting &api, AlertsSeenStoring &seen, AlertNotifying *notifier, Clock &clock,
                 QObject *parent = nullptr);
    ~AlertsCenter() override;

    // Where new alerts are announced from now on (null: nowhere). A service that comes
    // there is given at once the alerts that waited for one.
    void setNotifier(AlertNotifying *notifier);

    const QHash<QString, AlertsList> &lists() const { return m_lists; }
    const QSet<QString> &loading() const { return m_loading; }
    const QHash<QString, QString> &problems() const { return m_problems; }
    const QHash<QString, QDateTime> &updatedAt() const { return m_updatedAt; }

    // Reads the business's alerts of the last 14 days. A load of the same business
    // already running makes this return at once. `name` is the notifications'
    // subtitle ("Kivo Ads" without one). Never throws: a failure becomes the business's
    // problem sentence, and the older list stays.
    QCoro::Task<> load(QString brandID, std::optional<QString> name = std::nullopt);
    // Loads each business in turn, then drops the lists of businesses not named.
    QCoro::Task<> refresh(QStringList brandIDs, QHash<QString, QString> names);

    std::optional<AlertsList> list(const QString &brandID) const;
    // Counted from the read flags, not from the answer's own count.
    int unread(const QString &brandID) const;
    static int unread(const QHash<QString, AlertsList> &lists);

    // Forgets every list, problem and time. What loads and markings under way bring
    // is dropped: nothing of it is stored, counted, kept as seen or announced.
    void clear();

    // Marks those of the ids that are unread in the stored list, in the order given;
    // sends nothing when there are none. Errors of the write reach the caller and change
    // nothing here.
    QCoro::Task<> markRead(QString brandID, QStringList ids);
    // Sends nothing when nothing is unread.
    QCoro::Task<> markAllRead(QString brandID);

Q_SIGNALS:
    // Any of the four collections changed.
    void changed();
    // A list was stored, changed or dropped.
    void listsChanged();

private:
    void storeList(const QString &brandID, const AlertsList &list);
    // Posts those of the alerts that are not already being posted.
    void announce(const QString &brandID, const QList<AlertItem> &alerts);
    // The stored lists' new alerts that no service took yet.
    void announceWaiting();
    // A post's answer: an accepted alert is seen from now on.
    void announced(const QString &brandID, const QString &alertID, bool accepted);

    APIWriting &m_api;
    AlertsSeenStoring &m_seen;
    AlertNotifying *m_notifier;
    Clock &m_clock;

    QHash<QString, AlertsList> m_lists;
    QSet<QString> m_loading;
    QHash<QString, QString> m_problems;
    QHash<QString, QDateTime> m_updatedAt;
    // The name each business's notifications carry.
    QHash<QString, QString> m_names;
    LoadGeneration m_generation;
    // Alerts handed to the notifier whose answer has not come yet, by business and id.
    std::set<std::pair<QString, QString>> m_announcing;
    // The states logged, so each is logged once when it changes.
    StateLog m_states;
};

} // namespace kivo
