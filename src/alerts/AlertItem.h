#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace kivo {

// One alert the service noticed about a business's ads or store.
struct AlertItem
{
    enum class Severity { info, warning, alert };

    QString id;
    QString kind;
    Severity severity = Severity::info;
    QString title;
    QString body;
    // A path on the web origin, trimmed; where opening the alert leads.
    std::optional<QString> actionPath;
    QString day;
    std::optional<QDateTime> createdAt;
    // Kept per user by the server; the only field that changes after decoding.
    bool read = false;

    bool operator==(const AlertItem &) const = default;

    // One element of the answer's "alerts"; nothing without a usable id and title.
    static std::optional<AlertItem> decode(const QJsonObject &object);

    static QString rawValue(Severity severity);
    // Exact and case-sensitive: anything else is no severity.
    static std::optional<Severity> severityFromRaw(const QString &raw);

    // An internet date-time ("2024-05-01T10:00:00Z", "...T10:00:00.250+05:30"): date,
    // "T", time with seconds, an optional fraction and a zone that must be there.
    static std::optional<QDateTime> parseInternetDate(const QString &text);
};

} // namespace kivo
