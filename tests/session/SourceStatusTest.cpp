/*
 * Checks three things about `SourceStatus`: how a JSON answer becomes a list of statuses, how
 * `connectionHealth` folds such a list into one `ConnectionDot`, and how a source's key becomes
 * the name shown. Decoding and folding meet in the test of unusable answers, where an empty list
 * must fold to `ok`.
 */
#include "session/SourceStatus.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Puts the array text inside the `data` object in which `decodeList` looks for `sources`, so a
// test writes only the rows.
QList<SourceStatus> decodeSources(const char *sources)
{
    return SourceStatus::decodeList(QByteArray(R"({"data":{"brand_id":"b1","sources":)") + sources + "}}");
}

// The source is the same throughout because the fold cases differ only in state and in whether the
// source is required.
SourceStatus status(const char *state, bool required = false)
{
    return SourceStatus{u"meta"_s, QString::fromLatin1(state), required, {}, {}, false};
}

} // namespace

TEST(SourceStatusTest, DecodesEveryFieldByItsKind)
{
    // Eight rows go in and six come out. The row whose source is a number and the one with no
    // state are dropped; any other field of the wrong kind, such as `"required":1` or
    // `"age_hours":"3"`, falls back to its default and the row stays.
    const auto statuses = decodeSources(R"([
        {"source":"shopify","state":"current","required":true,"age_hours":2.5,"last_sync_at":"2024-05-01T10:00:00Z","no_recent_delivery":true},
        {"source":"meta","state":"current"},
        {"source":7,"state":"current"},
        {"source":"ga4"},
        {"source":" Ga4 ","state":"","required":1,"age_hours":"3","last_sync_at":"","no_recent_delivery":"true"},
        {"source":"fulfilment","state":"stale","required":"true","age_hours":true,"last_sync_at":5},
        {"source":"fulfilment","state":"stale","age_hours":0,"last_sync_at":null},
        {"source":"meta","state":"current"}])");
    // Order and repeats are kept, so meta appears twice, and " Ga4 " keeps its spaces and case.
    const QList<SourceStatus> expected{
        {u"shopify"_s, u"current"_s, true, 2.5, u"2024-05-01T10:00:00Z"_s, true},
        {u"meta"_s, u"current"_s, false, {}, {}, false},
        {u" Ga4 "_s, QString(), false, {}, QString(), false},
        {u"fulfilment"_s, u"stale"_s, false, {}, {}, false},
        {u"fulfilment"_s, u"stale"_s, false, 0.0, {}, false},
        {u"meta"_s, u"current"_s, false, {}, {}, false},
    };
    EXPECT_EQ(statuses, expected);
}

TEST(SourceStatusTest, UnusableAnswersGiveNoStatuses)
{
    // Besides an empty list these are answers of the wrong shape. In the last two, one entry that
    // is not an object empties the whole list, good neighbour included, whereas an object with a
    // bad field loses only its own row.
    const char *bodies[] = {
        R"({"data":{"sources":[]}})",
        "[]",
        R"({"data":{"sources":{"source":"meta","state":"current"}}})",
        "not json",
        R"("text")",
        R"({"data":[{"sources":[]}]})",
        R"({"sources":[{"source":"meta","state":"current"}]})",
        R"({"data":{"sources":[{"source":"meta","state":"current"},null]}})",
        R"({"data":{"sources":["meta",{"source":"meta","state":"current"}]}})",
    };
    for (const char *body : bodies) {
        const auto statuses = SourceStatus::decodeList(QByteArray(body));
        EXPECT_TRUE(statuses.isEmpty()) << body;
        EXPECT_EQ(connectionHealth(statuses), ConnectionDot::ok) << body;
    }
}

TEST(SourceStatusTest, HealthFold)
{
    struct Case
    {
        QList<SourceStatus> statuses;
        ConnectionDot dot;
    };
    // An error outranks a stale source in either order, and a stale one gives `attention`. A
    // missing source counts only when it is required. States are matched by exact case, so "Error"
    // is as unknown as "failing" and changes nothing.
    const Case cases[] = {
        {{}, ConnectionDot::ok},
        {{status("stale"), status("error")}, ConnectionDot::problem},
        {{status("error"), status("stale")}, ConnectionDot::problem},
        {{status("current"), status("stale")}, ConnectionDot::attention},
        {{status("current"), status("missing", true)}, ConnectionDot::attention},
        {{status("missing", false)}, ConnectionDot::ok},
        {{status("Error"), status("failing"), status("current")}, ConnectionDot::ok},
    };
    for (const auto &c : cases)
        EXPECT_EQ(connectionHealth(c.statuses), c.dot);
}

TEST(SourceStatusTest, DisplayNames)
{
    // The first five keys have names of their own, matched by exact case. Other keys are put in
    // title case: "META" becomes "Meta", and a letter after a space or underscore starts a new
    // word, so "woo_commerce" gives "Woo_Commerce" with the underscore kept. An apostrophe starts
    // none, hence "Don't".
    const std::pair<const char *, const char *> names[] = {
        {"shopify", "Your store"},
        {"meta", "Meta Ads"},
        {"google_ads", "Google Ads"},
        {"ga4", "Google Analytics"},
        {"fulfilment", "Shipping"},
        {"Meta", "Meta"},
        {"META", "Meta"},
        {"shiprocket", "Shiprocket"},
        {"google analytics", "Google Analytics"},
        {"woo_commerce", "Woo_Commerce"},
        {"don't", "Don't"},
        {"", ""},
    };
    for (const auto &[key, name] : names) {
        const SourceStatus source{QString::fromLatin1(key), u"current"_s, false, {}, {}, false};
        EXPECT_EQ(source.displayName(), QString::fromLatin1(name)) << key;
    }
}
