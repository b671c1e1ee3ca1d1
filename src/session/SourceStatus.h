#pragma once

#include "kit/ConnectionDot.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The readiness of one data source, from the "sources" of the readiness answer.
struct SourceStatus
{
    QString source; // the source key as sent: "shopify", "meta", "google_ads", "ga4", "fulfilment", ...
    QString state;  // as sent; "current", "stale", "missing" and "error" are the ones tested
    bool required = false;
    std::optional<double> ageHours;
    std::optional<QString> lastSyncAt;
    bool noRecentDelivery = false;

    bool operator==(const SourceStatus &) const = default;

    // The source's name for sentences and labels.
    QString displayName() const;

    // The statuses of a readiness answer's "data"."sources", in order. Never fails: any
    // body it cannot use, one element that is not an object included, gives no statuses.
    // Callers make sure the answer is the business's own first.
    static QList<SourceStatus> decodeList(const QByteArray &body);
};

// Folds source statuses into the one dot of the sidebar: any "error" is a problem,
// else any "stale" or required "missing" needs attention, else (and for no statuses) ok.
// ConnectionsDisplay.health forwards here.
ConnectionDot connectionHealth(const QList<SourceStatus> &statuses);

} // namespace kivo
