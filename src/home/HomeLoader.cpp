/*
 * Runs one Home load from fetch to finished snapshot and logs a short summary of two of its cards.
 * Both words are taken from the snapshot, so the log describes what is displayed and not the raw
 * answers. An error from the fetch leaves before anything is worded or logged.
 */
#include "home/HomeLoader.h"

#include "home/HomeInputs.h"
#include "kit/Log.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::HomeLoader {

QCoro::Task<HomeSnapshot> load(APIReading &api, QString brandID, int days, StateLog &states, SharedGoals *goals)
{
    auto fetching = HomeInputs::fetch(api, brandID, days, goals);
    const HomeInputs inputs = co_await std::move(fetching);
    HomeSnapshot snapshot = HomeSnapshot::make(inputs);
    const QString state = u"goals %1, store check %2"_s.arg(goalsWord(snapshot), storeCheckWord(snapshot));
    // The key holds brand and period, such as "b1/7", so switching between 7 and 30 days compares
    // each period with its own last state.
    if (states.changed(brandID + u'/' + QString::number(days), state))
        qCInfo(logHome, "home: %s", qUtf8Printable(state));
    co_return snapshot;
}

QString goalsWord(const HomeSnapshot &snapshot)
{
    if (!snapshot.goals)
        return u"hidden"_s;
    switch (snapshot.goals->kind) {
    case GoalsPace::Card::Kind::invite: return u"invite"_s;
    case GoalsPace::Card::Kind::monthFailed: return u"month failed"_s;
    case GoalsPace::Card::Kind::pace: break;
    }
    return u"%1 lines, %2 off pace"_s.arg(snapshot.goals->lines.size()).arg(snapshot.goals->off);
}

QString storeCheckWord(const HomeSnapshot &snapshot)
{
    if (!snapshot.storefront)
        return u"hidden"_s;
    if (snapshot.storefront->note)
        return u"waiting for first check"_s;
    return u"%1 rows, %2 problems"_s.arg(snapshot.storefront->rows.size()).arg(snapshot.storefront->problems);
}

} // namespace kivo::HomeLoader
