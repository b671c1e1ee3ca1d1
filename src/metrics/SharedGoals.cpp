#include "metrics/SharedGoals.h"

namespace kivo {

SharedGoals::Mark SharedGoals::mark()
{
    return ++m_now;
}

QCoro::Task<SharedGoals::Result> SharedGoals::forward(std::shared_ptr<Fetch> fetch, QCoro::Task<Result> read)
{
    try {
        co_return co_await std::move(read);
    } catch (...) {
        // A cancelled fetch is not handed to a later load.
        fetch->failed = true;
        throw;
    }
}

QCoro::Task<SharedGoals::Result> SharedGoals::fetch(APIReading &api, QString brandID, Mark begun)
{
    std::shared_ptr<Fetch> latest = m_latest.value(brandID);
    if (!latest || latest->failed || latest->asked <= begun) {
        latest = std::make_shared<Fetch>();
        latest->asked = ++m_now;
        m_latest.insert(brandID, latest);
        latest->task = SharedTask<Result>::start(forward(latest, GoalsPace::fetch(api, brandID)));
    }
    // The fetch is held here, so it answers even when a later one replaces it.
    const SharedTask<Result> task = latest->task;
    co_return co_await task;
}

} // namespace kivo
