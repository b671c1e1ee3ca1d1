#pragma once

#include "alerts/AlertItem.h"

#include <functional>

namespace kivo {

// Where the alerts centre announces new alerts.
class AlertNotifying
{
public:
    virtual ~AlertNotifying();

    // Whether new alerts are to be announced; read afresh at every use.
    virtual bool enabled() const = 0;
    // Whether a post may be tried now; an alert that could not be shown is not yet
    // announced.
    virtual bool reachable() const { return true; }
    // Whether the post reached a service that accepted it; called once, perhaps later.
    using Delivered = std::function<void(bool accepted)>;
    // An alert counts as announced only once `delivered` says it was accepted.
    virtual void post(const AlertItem &alert, const QString &brandName, const QString &brandID,
                      Delivered delivered) = 0;

    // Called whenever a service comes that may show what could not be shown before.
    void setOnReachable(std::function<void()> reachable) { m_onReachable = std::move(reachable); }

protected:
    void becameReachable() const
    {
        if (m_onReachable)
            m_onReachable();
    }

private:
    std::function<void()> m_onReachable;
};

} // namespace kivo
