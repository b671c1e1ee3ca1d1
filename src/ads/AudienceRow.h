#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// One Meta interest audience that returned well over the last 90 days.
struct AudienceRow
{
    QString name; // as sent, not trimmed
    double spend = 0;
    QString roas; // "2.35×", or "—" without a return

    QString id() const { return name; }
    bool operator==(const AudienceRow &) const = default;

    // "on ₹1,200"
    static QString spendText(const AudienceRow &row, const std::optional<QString> &currency);
    // What the box says without audiences: the fixed 500 in the screen's currency.
    static QString emptyMessage(const std::optional<QString> &currency);

    // The audiences in the answer's order; records without a text name or a numeric
    // spend are left out. Never fails.
    static QList<AudienceRow> list(const QJsonValue &answer);
};

} // namespace kivo
