/*
 * Supplies canned answers for the tests that load the Home and Sales screens. A test calls
 * answerHome on its fake API first and may then replace single paths with its own answers or
 * failures. The fixed server time decides which dates the requests ask for.
 */
#pragma once

#include "support/FakeAPI.h"
#include "support/Fixture.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

inline QByteArray homeFixture(const QString &name)
{
    return fixture(u"home"_s, name);
}

// 2024-03-10, 06:30 in Kolkata.
inline QDateTime homeServerTime()
{
    return QDateTime(QDate(2024, 3, 10), QTime(1, 0), Qt::UTC);
}

// Every answer of the Home and Sales screens for business "b1".
inline void answerHome(FakeAPI &api)
{
    // Only this answer carries a server time. The fetch derives its date window from it and
    // refuses to go on without one.
    api.answer(u"/brain/recovery/readiness"_s, homeFixture(u"readiness.json"_s), homeServerTime());
    api.answer(u"/overview/metrics"_s, homeFixture(u"metrics.json"_s));
    api.answer(u"/overview/revenue-chart"_s, homeFixture(u"revenue-chart.json"_s));
    api.answer(u"/google/overview"_s, homeFixture(u"google.json"_s));
    api.answer(u"/campaigns"_s, homeFixture(u"campaigns.json"_s));
    api.answer(u"/goals"_s, homeFixture(u"goals.json"_s));
    api.answer(u"/storefront"_s, homeFixture(u"storefront.json"_s));
    // The Home fetch doesn't ask for this path or the two below; they serve the Sales screen.
    api.answer(u"/analytics/rto"_s, homeFixture(u"rto.json"_s));
    api.answer(u"/products"_s, homeFixture(u"products.json"_s));
    api.answer(u"/analytics/rto/pnl"_s, homeFixture(u"pnl.json"_s));
}

} // namespace kivo::test
