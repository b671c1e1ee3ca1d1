/*
 * Builds the scripts that make requests inside the account's page and reads back what they return.
 * A request's address comes from endpoint() and its values travel as the script's named arguments,
 * so the script texts never change and are built once. The keys in the argument objects must match
 * the names the scripts use, and the keys the scripts return must match those response() looks up.
 */
#include "session/PageFetch.h"

#include "kit/DecodingError.h"
#include "kit/HTTPDate.h"
#include "session/KivoWeb.h"

#include <QStringList>
#include <QUrl>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace kivo::PageFetch {

namespace {

// What both scripts share: the origin check, so a page or endpoint that left the
// service sends nothing, and the exchange itself, bounded in time, headers and body
// together, and in size: the body is counted as it streams in and given up at the
// bound (answerLimitBytes), whatever the answer said of its length or however it was
// compressed, so it is never held whole. An answer over the bound comes back marked.
const char exchangeSource[] = R"JS(
if (location.origin !== trustedOrigin || new URL(endpoint).origin !== trustedOrigin) {
  throw new Error("Pelorin origin changed. Reopen Account.");
}
const bound = %1;
const exchange = async (options, limitMs) => {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), limitMs);
  try {
    const response = await fetch(endpoint, Object.assign({
      credentials: "include",
      signal: controller.signal,
      redirect: "error",
      cache: "no-store"
    }, options));
    const serverDate = response.headers.get("Date");
    const oversized = { status: response.status, body: "", oversized: true, serverDate: serverDate };
    if (Number(response.headers.get("Content-Length")) > bound) {
      controller.abort();
      return oversized;
    }
    const parts = [];
    if (response.body !== null) {
      const reader = response.body.getReader();
      const decoder = new TextDecoder();
      let size = 0;
      for (;;) {
        const chunk = await reader.read();
        if (chunk.done) {
          break;
        }
        size += chunk.value.byteLength;
        if (size > bound) {
          await reader.cancel().catch(() => {});
          controller.abort();
          return oversized;
        }
        parts.push(decoder.decode(chunk.value, { stream: true }));
      }
      parts.push(decoder.decode());
    }
    return { status: response.status, body: parts.join(""), serverDate: serverDate };
  } finally {
    clearTimeout(timer);
  }
};
)JS";

// A GET must carry no body, as fetch() rejects one; the POST sends an empty JSON object.
const char readSource[] = R"JS(
const options = { method: verb, headers: { "Content-Type": "application/json" } };
if (verb === "POST") {
  options.body = "{}";
}
return await exchange(options, %1);
)JS";

// The limit is an argument here because it differs by write; a "Content-Type" in extraHeaders
// replaces the default, as Object.assign lets later keys win.
const char writeSource[] = R"JS(
return await exchange({
  method: "POST",
  headers: Object.assign({ "Content-Type": "application/json" }, extraHeaders),
  body: payload
}, limit);
)JS";

// The shared part with the bound written in, followed by one script's own ending.
QString withExchange(const QString &ending)
{
    // The bound is filled in before the ending is added, so a percent sign in the ending is never
    // taken for a placeholder.
    return QString::fromUtf8(exchangeSource).arg(QString::number(answerLimitBytes)) + ending;
}

} // namespace

QString readScript()
{
    static const QString script = withExchange(QString::fromUtf8(readSource).arg(QString::number(readLimit.count())));
    return script;
}

QString writeScript()
{
    static const QString script = withExchange(QString::fromUtf8(writeSource));
    return script;
}

// Both keys and values are encoded, so a "&" or "=" inside them cannot split a pair: b = "x y" and
// a = "1/2" give "a=1%2F2&b=x%20y".
QString queryText(const QueryItems &query)
{
    // QMap keeps its keys in ascending order.
    QStringList items;
    for (auto it = query.cbegin(); it != query.cend(); ++it)
        items.append(KivoWeb::encodeComponent(it.key()) + u'=' + KivoWeb::encodeComponent(it.value()));
    return items.join(u'&');
}

// With the path "/brands" and brand_id "7" the address is the origin followed by
// "/api/v1/brands?brand_id=7". The path is added as it stands, and strict parsing turns down
// characters a URL may not hold.
std::optional<QString> endpoint(const QString &origin, const QString &path, const QueryItems &query)
{
    QString address = origin + "/api/v1"_L1 + path;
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
        {u"trustedOrigin"_s, origin},
        {u"endpoint"_s, endpoint},
        {u"verb"_s, post ? u"POST"_s : u"GET"_s},
    };
}

QJsonObject writeArguments(const QString &origin, const QString &endpoint, const QString &payload,
                           const QMap<QString, QString> &extraHeaders, int timeoutSeconds)
{
    QJsonObject headers;
    for (auto it = extraHeaders.cbegin(); it != extraHeaders.cend(); ++it)
        headers.insert(it.key(), it.value());
    // Seconds become milliseconds for setTimeout; widening first keeps 3,000,000 seconds, which is
    // 3,000,000,000 milliseconds, from overflowing an int.
    return {
        {u"trustedOrigin"_s, origin},
        {u"endpoint"_s, endpoint},
        {u"payload"_s, payload},
        {u"extraHeaders"_s, headers},
        {u"limit"_s, static_cast<qint64>(timeoutSeconds) * 1000},
    };
}

std::optional<SessionResponse> response(const QJsonValue &result)
{
    if (!result.isObject())
        return std::nullopt;
    const QJsonObject object = result.toObject();
    const QJsonValue status = object.value("status"_L1);
    const QJsonValue body = object.value("body"_L1);
    if (!status.isDouble() || !body.isString())
        return std::nullopt;
    // JSON numbers are doubles: 200.5 is turned down, and the range check must precede the cast,
    // which is undefined for a value no int can hold.
    const double number = status.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;

    const QJsonValue date = object.value("serverDate"_L1);
    SessionResponse answer;
    answer.status = static_cast<int>(number);
    answer.data = body.toString().toUtf8();
    // The size is checked again because the script counts raw bytes, while its decoder replaces an
    // invalid byte by U+FFFD, which takes three bytes in UTF-8.
    if (object.value("oversized"_L1) == QJsonValue(true) || answer.data.size() > answerLimitBytes)
        throw DecodingError(DecodingError::Kind::malformed, u"answer size"_s);
    // A missing Date header arrives as null and leaves serverTime empty.
    if (date.isString())
        answer.serverTime = HTTPDate::parse(date.toString());
    return answer;
}

} // namespace kivo::PageFetch
