#pragma once

#include "changes/AdChanges.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QObject>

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
    // The api must outlive the review.
    ChangeReviewModel(AdChanges::Change change, APIWriting &api, QObject *parent = nullptr);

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
    // The read-back change of a confirmed apply, once.
    void applied(const AdChanges::Change &change);
    // The review closed without an apply: withdrawn, or closed after a failed apply.
    void cancelled();
    // An apply that failed or whose outcome is unknown.
    void unconfirmed();

private:
    AdChanges::Change m_change;
    APIWriting &m_api;
    bool m_confirmed = false;
    bool m_attempted = false;
    bool m_busy = false;
    std::optional<QString> m_failure;
};

} // namespace kivo
