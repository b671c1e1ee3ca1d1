#pragma once

#include "kit/ConnectionDot.h"

#include <QHash>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The strip above the campaign table on how the service's AI assistant works for the
// business: its execution mode, the changes waiting for approval and its accuracy.
struct AIHealthDisplay
{
    ConnectionDot state = ConnectionDot::attention;
    QString mode;
    QString modeHelp;
    std::optional<QString> pending;
    QString accuracy;
    std::optional<QString> reviewPath;

    bool operator==(const AIHealthDisplay &) const = default;

    struct Mode
    {
        QString label;
        QString help;
    };
    // The service's execution modes by key, exactly as sent.
    static const QHash<QString, Mode> &modes();

    static inline const QString reviewQueuePath = u"/dashboard/action-queue"_s;

    // The review path on the service's web origin; the origin itself when the joined
    // text is no valid address.
    static QUrl reviewAddress(const QString &path, const QUrl &origin);

    // None when the answer's body is not an object.
    static std::optional<AIHealthDisplay> make(const QJsonValue &answer);
};

} // namespace kivo
