#pragma once

#include "kit/SharedTask.h"
#include "metrics/GoalsPace.h"
#include "session/APIReading.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace kivo {

// The goals and the month so far of a business, read once for the tray's goal line and
// the Home goals card when both ask for them within one load: a load joins a fetch that
// was asked for after the load began, still out or answered, and reads anew otherwise.
// So a refresh, a switch or the tray's next tick, each a load that begins after the
// answer, never gets it. Main thread only.
class SharedGoals
{
public:
    // The moment a load begins, as `fetch` compares it.
    using Mark = quint64;

    // Marks the beginning of a load.
    Mark mark();

    // GoalsPace::fetch for the business through `api` (which must outlive the fetch),
    // or the one asked for since `begun`.
    QCoro::Task<std::optional<GoalsPace::FetchResult>> fetch(APIReading &api, QString brandID, Mark begun);

private:
    using Result = std::optional<GoalsPace::FetchResult>;

    struct Fetch
    {
        Mark asked = 0;
        bool failed = false;
        SharedTask<Result> task;
    };
    using Fetches = QHash<QString, std::shared_ptr<Fetch>>;

    static QCoro::Task<Result> forward(std::shared_ptr<Fetch> fetch, QCoro::Task<Result> read);

    Mark m_now = 0;
    // The latest fetch of each business.
    Fetches m_latest;
};

} // namespace kivo
