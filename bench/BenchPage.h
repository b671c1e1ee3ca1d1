// What the benchmarks of a real page share: the environment a page runs in against the
// stand-in of the service, a saved session in a browser store, and (EventWait.h) waiting
// on the event loop without spinning.
#pragma once

#include "BuildSettings.h"
#include "EventWait.h"

#include "StandInService.h"
#include "StandInSession.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QUrl>
#include <QWebEngineProfile>

#include <cstdio>
#include <unistd.h>

namespace kivo::bench {

using namespace Qt::Literals::StringLiterals;

// Only ever against the stand-in's throwaway certificate, as the web tests run. Before
// the application object is made.
inline void setPageEnvironment()
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--ignore-certificate-errors --disable-gpu");
    // Chromium's sandbox does not run as root, which the namespace makes us.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// A session signed in on an earlier run, kept in the browser store.
inline void saveSession(QWebEngineProfile *profile, const QByteArray &token)
{
    test::keepSession(profile, token, QUrl(QString::fromLatin1(build::webOrigin)), u"kivo.localhost"_s);
}

// The stand-in on port 443, which only a private network namespace lends us.
inline bool startStandIn(test::StandInService &service, const char *bench)
{
    if (service.start())
        return true;
    std::fprintf(stderr, "%s: %s\n(run it through scripts/in-private-net)\n", bench, service.error().c_str());
    return false;
}

} // namespace kivo::bench
