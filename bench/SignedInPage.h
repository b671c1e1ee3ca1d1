// A page of the benchmarks as it runs against the stand-in of the service: the
// environment it runs in and a session kept in its browser store. Nothing of the
// stand-in itself, so that the client's side of a benchmark loads only the client's
// libraries.
#pragma once

#include "BuildSettings.h"
#include "EventWait.h"

#include "StandInSession.h"

#include <QByteArray>
#include <QUrl>
#include <QWebEngineProfile>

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

} // namespace kivo::bench
