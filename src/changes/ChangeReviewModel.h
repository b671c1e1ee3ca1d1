#pragma once

#include "changes/AdChanges.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QObject>

#include <functional>

namespace kivo {

// A change the backend prepared for review, or why there is none.
struct PreparedChange
{
    std::optional<AdChanges::Change> change;
    std::exception_ptr error;
};

// Sends a write whose answer is a change to review; an answer short of a whole change
// is an incomplete one. Never throws.
QCoro::Task<PreparedChange> prepareChange(APIWriting &api, QString path, QByteArray body);

// One previewed change while the owner reviews it: the only place a change is applied.
// The apply is sent at most once and counts only when the answer names the same change.
// Main thread only; no operation throws.
class ChangeReviewModel : public QObject
{
    Q_OBJECT
public:
    using Finished = std::function<QCoro::Task<>(AdChanges::Change)>;
    using Cancelled = std::function<void()>;
    // An apply that failed or whose outcome is unknown; runs even when the review is gone.
    using Unconfirmed = std::function<void()>;

    // The callbacks must hold their creator weakly; the api must outlive the review.
    ChangeReviewModel(AdChanges::Change change, APIWriting &api, Finished finished, Cancelled cancelled,
                      Unconfirmed unconfirmed = {}, QObject *parent = nullptr);

    const AdChanges::Change &change() const { return m_change; }
    bool confirmed() const { return m_confirmed; }
    void setConfirmed(bool confirmed);
    bool attempted() const { return m_attempted; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &failure() const { return m_failure; }
    std::optional<QString> accountLine() const;

    QCoro::Task<> apply();
    QCoro::Task<> cancel();

Q_SIGNALS:
    void changed();

private:
    AdChanges::Change m_change;
    APIWriting &m_api;
    Finished m_finished;
    Cancelled m_cancelled;
    Unconfirmed m_unconfirmed;
    bool m_confirmed = false;
    bool m_attempted = false;
    bool m_busy = false;
    std::optional<QString> m_failure;
};

} // namespace kivo
