#pragma once

#include "session/APIReading.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace kivo {

// The selected business's service plan, as the sidebar's plan card shows it.
struct PlanSummary
{
    QString planID;
    QString name;
    std::optional<QString> source;
    // Managed AI report runs used and allowed.
    std::optional<qint64> used;
    std::optional<qint64> limit;

    bool operator==(const PlanSummary &) const = default;

    // Where the business's plan is read.
    static const QString readPath;
    // The business's plan; nothing when the read or its decoding failed. Throws only a
    // cancellation.
    static QCoro::Task<std::optional<PlanSummary>> read(APIReading &api, QString brandID);

    // The "/billing/entitlement" answer. Throws when it is not JSON, lacks a required
    // key or holds a value of the wrong type (DecodingError).
    static PlanSummary decode(const QByteArray &body);

    // The one free-plan test: the card's button and the Insights lock glyph use it.
    bool isFree() const;
    // The card's usage line.
    QString detail() const;
    // The help text of the card's button for the web origin's host.
    QString help(const QString &host) const;
};

} // namespace kivo
