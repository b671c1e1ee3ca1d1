#pragma once

#include "alerts/ConnectionsDisplay.h"
#include "session/APIReading.h"

#include <QCoroTask>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The Connections screen store's snapshot for one business.
struct ConnectionsScreenData
{
    static inline const QString platformsPath = u"/oauth/platforms"_s;
    static inline const QString readinessPath = u"/brain/recovery/readiness"_s;

    ConnectionsDisplay view;
    // The platforms read failed: some cards may look disconnected.
    bool platformsFailed = false;
    // What the cards were built from; empty when readiness failed or named another business.
    QList<SourceStatus> sources;
    // The platforms answer and the business, so the cards' ages can be worded anew.
    std::optional<QJsonValue> platforms;
    QString brandID;

    bool operator==(const ConnectionsScreenData &) const = default;

    // The cards with their ages as of `now`.
    ConnectionsDisplay viewAt(const QDateTime &now) const;

    // Reads the connected platforms, then the readiness, one after the other. Throws the
    // readiness read's error only when both reads failed; ages are measured from `now`.
    static QCoro::Task<ConnectionsScreenData> fetch(APIReading &api, QString brandID, QDateTime now);
};

} // namespace kivo
