#pragma once

#include "session/APIResponse.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <optional>

namespace kivo {

namespace WriteRoutes {

// One kind of write the client lets through.
struct Route
{
    QString pattern; // anchored with "^" and "$"; matched against the whole path
    QSet<QString> queryKeys;
    QMap<QString, QString> headers;
    int timeoutSeconds = 0;
    qsizetype maxBodyBytes = 0; // a body of exactly this size passes

    bool matches(const QString &path) const;
    bool operator==(const Route &other) const;

    QRegularExpression expression; // the compiled pattern
};

// The marker header the service expects on its ad-change endpoints.
const QMap<QString, QString> &connect();

// Tried in order; the first that matches the path and allows every query key serves.
const QList<Route> &routes();

std::optional<Route> route(const QString &path, const QueryItems &query);

} // namespace WriteRoutes

} // namespace kivo
