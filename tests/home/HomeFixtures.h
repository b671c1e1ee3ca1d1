#pragma once

#include "support/FakeAPI.h"
#include "support/Fixture.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

namespace kivo::test {

inline QByteArray homeFixture(const QString &name)
{
    return fixture(QStringLiteral("home"), name);
}

// 2024-03-10, 06:30 in Kolkata.
inline QDateTime homeServerTime()
{
    return QDateTime(QDate(2024, 3, 10), QTime(1, 0), Qt::UTC);
}

// Every answer of the Home and Sales screens for business "b1".
inline void answerHome(FakeAPI &api)
{
    api.answer(QStringLiteral("/brain/recovery/readiness"), homeFixture(QStringLiteral("readiness.json")),
               homeServerTime());
    api.answer(QStringLiteral("/overview/metrics"), homeFixture(QStringLiteral("metrics.json")));
    api.answer(QStringLiteral("/overview/revenue-chart"), homeFixture(QStringLiteral("revenue-chart.json")));
    api.answer(QStringLiteral("/google/overview"), homeFixture(QStringLiteral("google.json")));
    api.answer(QStringLiteral("/campaigns"), homeFixture(QStringLiteral("campaigns.json")));
    api.answer(QStringLiteral("/goals"), homeFixture(QStringLiteral("goals.json")));
    api.answer(QStringLiteral("/storefront"), homeFixture(QStringLiteral("storefront.json")));
    api.answer(QStringLiteral("/analytics/rto"), homeFixture(QStringLiteral("rto.json")));
    api.answer(QStringLiteral("/products"), homeFixture(QStringLiteral("products.json")));
    api.answer(QStringLiteral("/analytics/rto/pnl"), homeFixture(QStringLiteral("pnl.json")));
}

} // namespace kivo::test
