#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kivo {

// The hosts outside the service that the embedded browser opens or recognises. They are
// settings: a deployment may point them elsewhere; the defaults are the public ones.
struct OutsideHosts
{
    QString adsManager = QStringLiteral("adsmanager.facebook.com");
    QString businessSuite = QStringLiteral("business.facebook.com");
    QString facebook = QStringLiteral("www.facebook.com");
    // Registrable domains whose sign-in and security pages are labelled as such.
    QStringList signInDomains = {QStringLiteral("facebook.com"), QStringLiteral("instagram.com")};

    QUrl adsManagerStart() const;   // "/adsmanager/" on the Ads Manager host
    QUrl businessSuiteHome() const; // "/" on the Business Suite host
    QUrl facebookHome() const;      // "/" on the Facebook host

    bool operator==(const OutsideHosts &) const = default;
};

} // namespace kivo
