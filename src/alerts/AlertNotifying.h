#pragma once

#include "alerts/AlertItem.h"

namespace kivo {

// Where the alerts centre announces new alerts.
class AlertNotifying
{
public:
    virtual ~AlertNotifying();

    // Whether new alerts are to be announced; read afresh at every use.
    virtual bool enabled() const = 0;
    // Whether a post can be shown now; an alert that could not be is not yet announced.
    virtual bool reachable() const { return true; }
    virtual void post(const AlertItem &alert, const QString &brandName, const QString &brandID) = 0;
};

} // namespace kivo
