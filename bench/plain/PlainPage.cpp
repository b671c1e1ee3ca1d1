// A plain Qt page app, the yardstick the client is measured against: a widgets
// application with one hidden web page of the service's origin, signed in with a
// session cookie, and nothing of the client linked in. The benchmarks start it as a
// child with its own home.
//   PlainPage --launch   loads the page, makes the reads of KIVO_BENCH_READS (paths under
//                        the origin's /api/v1) all at once, prints the monotonic instants
//                        (milliseconds) of the reads done and of the page loaded, and ends
//   PlainPage --idle     loads the page, lets the engine settle, prints "idle" and sleeps
//                        on its event loop until its standard input ends
// KIVO_BENCH_ORIGIN is the origin, KIVO_BENCH_COOKIE the session cookie as "name=value".
#include "../support/BareReplies.h"
#include "../support/EventWait.h"
#include "../support/Timing.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// The reads all at once, as plain fetches; true once every answer has been read.
bool makeReads(QWebEnginePage &page, kivo::bench::BareReplies &replies, const QString &origin, const QJsonArray &reads)
{
    if (reads.isEmpty())
        return true;
    std::optional<bool> done;
    QObject::connect(&replies, &kivo::bench::BareReplies::replied, [&](const QString &id, const QJsonValue &value) {
        if (id == u"reads"_s)
            done = value.toBool();
    });
    const QString script =
        u"Promise.all(%1.map(path => fetch(%2 + path, { method: \"GET\", credentials: \"include\",\n"
        "  headers: { \"Content-Type\": \"application/json\" }, redirect: \"error\", cache: \"no-store\" })\n"
        "  .then(response => response.text())))\n"
        ".then(() => true, () => false).then((ok) => %3);"_s.arg(
            QString::fromUtf8(QJsonDocument(reads).toJson(QJsonDocument::Compact)),
            kivo::bench::jsonLiteral(origin + u"/api/v1"_s),
            kivo::bench::BareReplies::replyWith(u"\"reads\""_s, u"ok"_s));
    page.runJavaScript(script, QWebEngineScript::ApplicationWorld);
    return kivo::bench::waitUntil([&] { return done.has_value(); }) && *done;
}

} // namespace

int main(int argc, char **argv)
{
    const bool launch = argc == 2 && std::strcmp(argv[1], "--launch") == 0;
    const bool idle = argc == 2 && std::strcmp(argv[1], "--idle") == 0;
    if (!launch && !idle) {
        std::fprintf(stderr, "usage: PlainPage --launch | --idle\n");
        return 2;
    }
    QApplication::setApplicationName(u"plain-page"_s);
    QApplication app(argc, argv);
    const QString origin = qEnvironmentVariable("KIVO_BENCH_ORIGIN");
    const QByteArray cookie = qgetenv("KIVO_BENCH_COOKIE");

    auto *profile = new QWebEngineProfile(u"plain"_s, &app);
    const auto equals = cookie.indexOf('=');
    if (equals > 0) {
        QNetworkCookie session(cookie.left(equals), cookie.mid(equals + 1));
        session.setPath(u"/"_s);
        session.setSecure(true);
        session.setHttpOnly(true);
        profile->cookieStore()->setCookie(session, QUrl(origin));
    }
    auto page = std::make_unique<QWebEnginePage>(profile);
    auto *replies = new kivo::bench::BareReplies(page.get());
    bool loaded = false;
    QObject::connect(page.get(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
    page->load(QUrl(origin + u"/api/v1/health"_s));
    int status = 1;
    if (kivo::bench::waitUntil([&] { return loaded; })) {
        const double loadedAt = kivo::bench::monotonicMs();
        if (launch) {
            const QJsonArray reads = QJsonDocument::fromJson(qgetenv("KIVO_BENCH_READS")).array();
            if (makeReads(*page, *replies, origin, reads)) {
                std::printf("%.3f %.3f\n", kivo::bench::monotonicMs(), loadedAt);
                status = 0;
            }
        } else {
            kivo::bench::waitUntil([] { return false; }, qEnvironmentVariableIntValue("KIVO_BENCH_SETTLE_MS"));
            std::printf("idle\n");
            std::fflush(stdout);
            kivo::bench::waitForInputToEnd();
            status = 0;
        }
    }
    std::fflush(stdout);
    page.reset();
    delete profile;
    return status;
}
