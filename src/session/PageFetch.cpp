#include "session/PageFetch.h"

#include "kit/DecodingError.h"
#include "kit/HTTPDate.h"
#include "session/KivoWeb.h"

#include <QStringList>
#include <QUrl>

#include <cmath>
#include <limits>

namespace kivo::PageFetch {

namespace {

// Both scripts check the origin first, so a page or endpoint that left the service
// sends nothing; every exchange is bounded, headers and body together, and an answer
// above the size bound (answerLimitBytes) comes back marked instead of carried whole.
const char readSource[] = R"JS(
if (location.origin !== trustedOrigin || new URL(endpoint).origin !== trustedOrigin) {
  throw new Error("Pelorin origin changed. Reopen Account.");
}
const controller = new AbortController();
const timer = setTimeout(() => controller.abort(), 15000);
try {
  const options = {
    method: verb,
    credentials: "include",
    headers: { "Content-Type": "application/json" },
    signal: controller.signal,
    redirect: "error",
    cache: "no-store"
  };
  if (verb === "POST") {
    options.body = "{}";
  }
  const response = await fetch(endpoint, options);
  const serverDate = response.headers.get("Date");
  if (Number(response.headers.get("Content-Length")) > 16777216) {
    controller.abort();
    return { status: response.status, body: "", oversized: true, serverDate: serverDate };
  }
  const body = await response.text();
  if (body.length > 16777216) {
    return { status: response.status, body: "", oversized: true, serverDate: serverDate };
  }
  return { status: response.status, body: body, serverDate: serverDate };
} finally {
  clearTimeout(timer);
}
)JS";

const char writeSource[] = R"JS(
if (location.origin !== trustedOrigin || new URL(endpoint).origin !== trustedOrigin) {
  throw new Error("Pelorin origin changed. Reopen Account.");
}
const controller = new AbortController();
const timer = setTimeout(() => controller.abort(), limit);
try {
  const headers = Object.assign({ "Content-Type": "application/json" }, extraHeaders);
  const response = await fetch(endpoint, {
    method: "POST",
    credentials: "include",
    headers: headers,
    signal: controller.signal,
    redirect: "error",
    cache: "no-store",
    body: payload
  });
  const serverDate = response.headers.get("Date");
  if (Number(response.headers.get("Content-Length")) > 16777216) {
    controller.abort();
    return { status: response.status, body: "", oversized: true, serverDate: serverDate };
  }
  const body = await response.text();
  if (body.length > 16777216) {
    return { status: response.status, body: "", oversized: true, serverDate: serverDate };
  }
  return { status: response.status, body: body, serverDate: serverDate };
} finally {
  clearTimeout(timer);
}
)JS";

} // namespace

QString readScript()
{
    return QString::fromUtf8(readSource);
}

QString writeScript()
{
    return QString::fromUtf8(writeSource);
}

QString queryText(const QueryItems &query)
{
    // QMap keeps its keys in ascending order.
    QStringList items;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        items.append(KivoWeb::encodeComponent(it.key()) + u'=' + KivoWeb::encodeComponent(it.value()));
    return items.join(u'&');
}

std::optional<QString> endpoint(const QString &origin, const QString &path, const QueryItems &query)
{
    QString address = origin + QLatin1String("/api/v1") + path;
    const QString items = queryText(query);
    if (!items.isEmpty())
        address += u'?' + items;
    if (!QUrl(address, QUrl::StrictMode).isValid())
        return std::nullopt;
    return address;
}

QJsonObject readArguments(const QString &origin, const QString &endpoint, bool post)
{
    return {
        {QStringLiteral("trustedOrigin"), origin},
        {QStringLiteral("endpoint"), endpoint},
        {QStringLiteral("verb"), post ? QStringLiteral("POST") : QStringLiteral("GET")},
    };
}

QJsonObject writeArguments(const QString &origin, const QString &endpoint, const QString &payload,
                           const QMap<QString, QString> &extraHeaders, int timeoutSeconds)
{
    QJsonObject headers;
    for (auto it = extraHeaders.cbegin(); it != extraHeaders.cend(); ++it)
        headers.insert(it.key(), it.value());
    return {
        {QStringLiteral("trustedOrigin"), origin},
        {QStringLiteral("endpoint"), endpoint},
        {QStringLiteral("payload"), payload},
        {QStringLiteral("extraHeaders"), headers},
        {QStringLiteral("limit"), static_cast<qint64>(timeoutSeconds) * 1000},
    };
}

std::optional<SessionResponse> response(const QJsonValue &result)
{
    if (!result.isObject())
        return std::nullopt;
    const QJsonObject object = result.toObject();
    const QJsonValue status = object.value(QLatin1String("status"));
    const QJsonValue body = object.value(QLatin1String("body"));
    if (!status.isDouble() || !body.isString())
        return std::nullopt;
    const double number = status.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;

    const QJsonValue date = object.value(QLatin1String("serverDate"));
    SessionResponse answer;
    answer.status = static_cast<int>(number);
    answer.data = body.toString().toUtf8();
    if (object.value(QLatin1String("oversized")) == QJsonValue(true) || answer.data.size() > answerLimitBytes)
        throw DecodingError(DecodingError::Kind::malformed, QStringLiteral("answer size"));
    if (date.isString())
        answer.serverTime = HTTPDate::parse(date.toString());
    return answer;
}

} // namespace kivo::PageFetch
