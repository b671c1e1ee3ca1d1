#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The hosts outside the service that the embedded browser opens or recognises. They are
// settings: a deployment may point them elsewhere; the defaults are the public ones.
struct OutsideHosts
{
    QString adsManager = u"adsmanager.facebook.com"_s;
    QString businessSuite = u"business.facebook.com"_s;
    QString facebook = u"www.facebook.com"_s;
    // Registrable domains whose sign-in and security pages are labelled as such.
    QStringList signInDomains = {u"facebook.com"_s, u"instagram.com"_s};

    QUrl adsManagerStart() const;   // "/adsmanager/" on the Ads Manager host
    QUrl businessSuiteHome() const; // "/" on the Business Suite host
    QUrl facebookHome() const;      // "/" on the Facebook host

    bool operator==(const OutsideHosts &) const = default;
};

} // namespace kivo
