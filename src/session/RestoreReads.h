#pragma once

#include "session/APIReading.h"
#include "session/Brand.h"
#include "session/User.h"

#include <QCoroTask>
#include <QList>

#include <chrono>

namespace kivo {

class Clock;

// The two reads a restore makes, each given up with URLError timedOut when it has not
// answered within `limit`; the request itself runs on in the page.
namespace RestoreReads {

// The signed-in user, from /auth/me.
QCoro::Task<User> user(APIReading &api, Clock &clock, std::chrono::milliseconds limit);
// The user's businesses without a status or exactly "active", in the server's order.
QCoro::Task<QList<Brand>> activeBrands(APIReading &api, Clock &clock, std::chrono::milliseconds limit);

} // namespace RestoreReads

} // namespace kivo
