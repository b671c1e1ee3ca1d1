#pragma once

#include "alerts/AlertsSeenStoring.h"

#include <QHash>

namespace kivo {

// Seen ids for this run only: kept as given, neither sorted nor capped.
class AlertsSeenMemory final : public AlertsSeenStoring
{
public:
    std::optional<QSet<QString>> seen(const QString &brandID) const override;
    void save(const QSet<QString> &ids, const QString &brandID) override;

    QHash<QString, QSet<QString>> store;
};

} // namespace kivo
