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

inline const QString adsBrand = QStringLiteral("brand_demo");

inline QByteArray adsFixture(const QString &name)
{
    return fixture(QStringLiteral("ads"), name);
}

// Every Ads read of brand_demo answered from the fixtures; the server's clock is
// 10 June 2024, 08:00 UTC.
inline void answerAdsReads(FakeAPI &api)
{
    api.answer(QStringLiteral("/brain/recovery/readiness"), adsFixture(QStringLiteral("readiness.json")),
               QDateTime(QDate(2024, 6, 10), QTime(8, 0), Qt::UTC));
    api.answer(QStringLiteral("/facebook/overview"), adsFixture(QStringLiteral("facebook-overview.json")));
    api.answer(QStringLiteral("/google/overview"), adsFixture(QStringLiteral("google-overview.json")));
    api.answer(QStringLiteral("/campaigns"), adsFixture(QStringLiteral("campaigns.json")));
    api.answer(QStringLiteral("/overview/ai-health"), adsFixture(QStringLiteral("ai-health.json")));
    api.answer(QStringLiteral("/overview/day-of-week"), adsFixture(QStringLiteral("day-of-week.json")));
    api.answer(QStringLiteral("/overview/top-interests"), adsFixture(QStringLiteral("top-interests.json")));
    api.answer(QStringLiteral("/connect/status"), adsFixture(QStringLiteral("connect-status.json")));
}

} // namespace kivo::test
