#pragma once

#include <QSet>
#include <QString>

#include <optional>

namespace kivo {

// The ids of alerts already seen on this computer, per business.
class AlertsSeenStoring
{
public:
    virtual ~AlertsSeenStoring();

    // Nothing when the business was never looked at here.
    virtual std::optional<QSet<QString>> seen(const QString &brandID) const = 0;
    virtual void save(const QSet<QString> &ids, const QString &brandID) = 0;
};

} // namespace kivo
