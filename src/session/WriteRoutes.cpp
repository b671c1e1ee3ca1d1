/*
 * Holds the fixed list of writes the session may send and finds the one that fits a path and its
 * query keys. SessionClient::write asks route() first and sends nothing without a match, then
 * takes the body limit, timeout and headers from the Route it gets back. A new kind of write
 * therefore needs an entry in routes().
 */
#include "session/WriteRoutes.h"

#include "BuildSettings.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::WriteRoutes {

namespace {

Route make(const char *pattern, QSet<QString> queryKeys, int timeoutSeconds, qsizetype maxBodyBytes,
           QMap<QString, QString> headers = {})
{
    const QString text = QString::fromLatin1(pattern);
    // \A and \z around it: a bare "$" would also match before a final line break.
    return Route{text,           std::move(queryKeys), std::move(headers),
                 timeoutSeconds, maxBodyBytes,         QRegularExpression(QRegularExpression::anchoredPattern(text))};
}

} // namespace

bool Route::matches(const QString &path) const
{
    return expression.match(path).hasMatch();
}

// The expression is left out because make() derives it from the pattern, so equal patterns already
// mean equal expressions.
bool Route::operator==(const Route &other) const
{
    return pattern == other.pattern && queryKeys == other.queryKeys && headers == other.headers
           && timeoutSeconds == other.timeoutSeconds && maxBodyBytes == other.maxBodyBytes;
}

const QMap<QString, QString> &connect()
{
    static const QMap<QString, QString> header{{u"X-Requested-With"_s, QString::fromLatin1(build::changeMarker)}};
    return header;
}

const QList<Route> &routes()
{
    // The two numbers are the timeout in seconds and the largest body in bytes: with 4000, a body
    // of 4000 bytes passes and one of 4001 is refused. An empty key set allows no query at all.
    static const QList<Route> all = [] {
        const QSet<QString> brand{u"brand_id"_s};
        return QList<Route>{
            make("^/alerts/read$", brand, 15, 64000),
            make("^/ai/chat$", brand, 150, 512000),
            make("^/brain/recovery/proposals/[A-Za-z0-9_-]{1,128}/review$", brand, 15, 64000),
            make("^/connect/changes$", {}, 45, 4000, connect()),
            make("^/connect/changes/undo$", {}, 45, 4000, connect()),
            make("^/connect/changes/[A-Za-z0-9_-]{16,128}/apply$", {}, 90, 4000, connect()),
            make("^/connect/changes/[A-Za-z0-9_-]{16,128}/cancel$", {}, 15, 4000, connect()),
            make("^/oauth/meta/select-accounts$", brand, 45, 1000),
        };
    }();
    return all;
}

std::optional<Route> route(const QString &path, const QueryItems &query)
{
    for (const auto &candidate : routes()) {
        if (!candidate.matches(path))
            continue;
        // Starts true, so an empty query fits every route; the key sets say what may be present,
        // not what must be.
        bool keysAllowed = true;
        for (auto key = query.keyBegin(); key != query.keyEnd(); ++key)
            keysAllowed = keysAllowed && candidate.queryKeys.contains(*key);
        if (keysAllowed)
            return candidate;
    }
    // Also reached when the path fits but a key does not, as for "/connect/changes" with
    // "brand_id".
    return std::nullopt;
}

} // namespace kivo::WriteRoutes
