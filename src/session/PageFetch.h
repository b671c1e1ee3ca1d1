#pragma once

#include "session/APIResponse.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <chrono>
#include <optional>

namespace kivo {

// The fixed fetch scripts every backend request runs inside the signed-in page, and
// what goes in and out of them. The scripts take their values only as arguments.
namespace PageFetch {

// How long the read script lets a read or renewal take before it aborts it.
inline constexpr std::chrono::milliseconds readLimit{15000};
// How much longer than the script's own abort we wait for any answer at all.
inline constexpr std::chrono::milliseconds answerGrace{5000};

// The largest answer body taken, in UTF-8 bytes; a larger one is refused as
// undecodable rather than held in memory and parsed. The scripts count the body as it
// streams in and give it up at this bound.
inline constexpr qsizetype answerLimitBytes = 16 * 1024 * 1024;

// Arguments: trustedOrigin, endpoint, verb.
QString readScript();
// Arguments: trustedOrigin, endpoint, payload, extraHeaders, limit.
QString writeScript();

// The query as one text: items ordered by key, names and values percent-encoded so
// that none can add, split or end an item. Empty for no items.
QString queryText(const QueryItems &query);
// origin + "/api/v1" + path, then "?" and the query when there is one. Nothing when
// the result is no valid address.
std::optional<QString> endpoint(const QString &origin, const QString &path, const QueryItems &query);

QJsonObject readArguments(const QString &origin, const QString &endpoint, bool post);
QJsonObject writeArguments(const QString &origin, const QString &endpoint, const QString &payload,
                           const QMap<QString, QString> &extraHeaders, int timeoutSeconds);

// The answer when the result is an object with an integer "status" and a text "body";
// "serverDate" becomes the server's time when it is a readable Date header. Throws
// DecodingError for an answer the script marked "oversized" or one above the bound.
std::optional<SessionResponse> response(const QJsonValue &result);

} // namespace PageFetch

} // namespace kivo
