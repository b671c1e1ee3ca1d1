/*
 * Shared setup of the Ads tests: readable QString output, the demo business and one call that
 * answers their reads from fixture files. Tests call answerAdsReads first and then replace single
 * paths. What is defined here is inline because several test files include it.
 */
#pragma once

#include "support/FakeAPI.h"
#include "support/Fixture.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <ostream>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

// The readiness answer must name this same business, or the screen's fetch stops there.
inline const QString adsBrand = u"brand_demo"_s;

inline QByteArray adsFixture(const QString &name)
{
    return fixture(u"ads"_s, name);
}

// Every Ads read of brand_demo answered from the fixtures; the server's clock is
// 10 June 2024, 08:00 UTC.
inline void answerAdsReads(FakeAPI &api)
{
    // Report windows are counted from this time, so expected dates depend on it: seven days run
    // from 3 to 9 June.
    api.answer(u"/brain/recovery/readiness"_s, adsFixture(u"readiness.json"_s),
               QDateTime(QDate(2024, 6, 10), QTime(8, 0), Qt::UTC));
    api.answer(u"/facebook/overview"_s, adsFixture(u"facebook-overview.json"_s));
    api.answer(u"/google/overview"_s, adsFixture(u"google-overview.json"_s));
    api.answer(u"/campaigns"_s, adsFixture(u"campaigns.json"_s));
    api.answer(u"/overview/ai-health"_s, adsFixture(u"ai-health.json"_s));
    api.answer(u"/overview/day-of-week"_s, adsFixture(u"day-of-week.json"_s));
    api.answer(u"/overview/top-interests"_s, adsFixture(u"top-interests.json"_s));
    api.answer(u"/connect/status"_s, adsFixture(u"connect-status.json"_s));
}

} // namespace kivo::test
