// A session the stand-in opened, kept in a browser store as a sign-in would leave it: for
// the tests and benchmarks that start a page already signed in. Header-only, so the
// stand-in itself needs no web engine, and a program that uses it needs no stand-in.
#pragma once

#include "StandInCookie.h"

#include <QByteArray>
#include <QDateTime>
#include <QNetworkCookie>
#include <QString>
#include <QUrl>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// `domain`, when given, is the cookie's domain; without it the cookie holds for the
// origin's host alone. With `expires` it outlasts the browser's run, as a sign-in's does.
inline void keepSession(QWebEngineProfile *profile, const QByteArray &token, const QUrl &origin,
                        const QString &domain = {}, const QDateTime &expires = {})
{
    QNetworkCookie session(QByteArray(sessionCookieName.data(), qsizetype(sessionCookieName.size())), token);
    if (!domain.isEmpty())
        session.setDomain(domain);
    session.setPath(u"/"_s);
    session.setSecure(true);
    session.setHttpOnly(true);
    session.setExpirationDate(expires);
    profile->cookieStore()->setCookie(session, origin);
}

} // namespace kivo::test
