#pragma once

#include "home/HomeSnapshot.h"
#include "kit/StateLog.h"
#include "metrics/SharedGoals.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QString>

namespace kivo {

// The Home store's loader: fetch the inputs, word them, log what the goals card and the
// store card show.
namespace HomeLoader {

// Throws what the fetch throws. `states` remembers what was logged, so a state is logged
// once when it changes. The goals come through `goals` when given.
QCoro::Task<HomeSnapshot> load(APIReading &api, QString brandID, int days, StateLog &states,
                               SharedGoals *goals = nullptr);

// The two words of the log line: "hidden", "invite", "month failed" or
// "3 lines, 1 off pace"; "hidden", "waiting for first check" or "9 rows, 0 problems".
QString goalsWord(const HomeSnapshot &snapshot);
QString storeCheckWord(const HomeSnapshot &snapshot);

} // namespace HomeLoader
} // namespace kivo
