/*
 * Pins down how AIHealthDisplay turns a server's JSON answer into a status dot, sentences and a
 * review link. Most tests feed literal JSON through the local make() helper and compare single
 * fields, with the tables covering rounding limits, wrong types and which rule wins when several
 * apply. The last test checks the joining of a path to an origin without any JSON.
 */
#include "ads/AIHealthDisplay.h"
#include "kit/ViewJSON.h"

#include "AdsFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

// Text that parseJSON gives no value for is passed on as Undefined, so malformed input takes the
// same route as a missing body.
std::optional<AIHealthDisplay> make(const char *text)
{
    return AIHealthDisplay::make(parseJSON(QByteArray(text), true).value_or(QJsonValue(QJsonValue::Undefined)));
}

// The sentence expected when the accuracy is missing or unusable, or calibration is on. Both
// counts are the final ones, after rounding, capping and defaults.
QString learning(int checked, int of)
{
    return u"Accuracy: still learning (%1 of %2 recommendations checked)"_s.arg(checked).arg(of);
}

} // namespace

TEST(AIHealthDisplayTest, AnEmptyBodyGivesTheDefaults)
{
    // The object inside "data" is empty, so each value here is a default, including the minimum of
    // 30 checks.
    const auto view = make(R"({"data":{}})");
    ASSERT_TRUE(view);
    EXPECT_EQ(*view, (AIHealthDisplay{ConnectionDot::attention, u"Unknown"_s,
                                      u"Couldn’t tell how changes are being made right now."_s, std::nullopt,
                                      learning(0, 30), std::nullopt}));
}

TEST(AIHealthDisplayTest, OnlyAnObjectBodyGivesAView)
{
    // The fields may also stand at the top level, without a "data" wrapper. Once "data" is present
    // it must be an object.
    EXPECT_TRUE(make(R"({"executionMode":"supervised","accuracy":90})"));
    EXPECT_EQ(make(R"({"executionMode":"supervised","accuracy":90})")->mode, u"Supervised"_s);
    for (const char *answer : {R"({"data":[]})", R"({"data":"x"})", R"({"data":null})", "[]", "null", "3", "nope"})
        EXPECT_FALSE(make(answer)) << answer;
    EXPECT_FALSE(AIHealthDisplay::make(QJsonValue(QJsonValue::Undefined)));
}

TEST(AIHealthDisplayTest, StateFollowsModeLearningAccuracyAndQueue)
{
    // Paused wins over everything, even an accuracy of 20. The accuracy is rounded before it is
    // compared: 49.4 becomes 49, a problem, while 49.5 becomes 50, only attention. A problem also
    // outranks a long queue, and five pending actions turn an otherwise ok state into attention
    // where four do not. Values of the wrong type are ignored: the string "90" counts as no
    // accuracy, and a calibrating value of 1 is not true. 1e300 is treated like a missing
    // accuracy.
    const struct
    {
        const char *body;
        ConnectionDot state;
    } cases[] = {
        {R"({"executionMode":"paused","accuracy":20})", ConnectionDot::off},
        {R"({"executionMode":"paused"})", ConnectionDot::off},
        {R"({"executionMode":"Paused","accuracy":90})", ConnectionDot::attention},
        {R"({"accuracy":90})", ConnectionDot::attention},
        {R"({"executionMode":"autopilot","accuracy":49.4})", ConnectionDot::problem},
        {R"({"executionMode":"autopilot","accuracy":49.5})", ConnectionDot::attention},
        {R"({"executionMode":"autopilot","accuracy":69.4})", ConnectionDot::attention},
        {R"({"executionMode":"autopilot","accuracy":85,"pendingActions":4})", ConnectionDot::ok},
        {R"({"executionMode":"autopilot","accuracy":85,"pendingActions":5})", ConnectionDot::attention},
        {R"({"executionMode":"autopilot","accuracy":20,"pendingActions":9})", ConnectionDot::problem},
        {R"({"executionMode":"supervised","accuracy":90,"calibrating":true})", ConnectionDot::attention},
        {R"({"executionMode":"supervised","accuracy":"90"})", ConnectionDot::attention},
        {R"({"executionMode":"supervised","accuracy":90,"calibrating":1})", ConnectionDot::ok},
        {R"({"executionMode":"supervised","accuracy":-5})", ConnectionDot::problem},
        {R"({"executionMode":"supervised","accuracy":1e300})", ConnectionDot::attention},
    };
    for (const auto &c : cases)
        EXPECT_EQ(make(c.body)->state, c.state) << c.body;
}

TEST(AIHealthDisplayTest, PendingSentencesAndReviewPath)
{
    const auto five = make(R"({"executionMode":"autopilot","accuracy":85,"pendingActions":5})");
    EXPECT_EQ(five->pending, u"5 changes wait for your OK"_s);
    EXPECT_EQ(five->reviewPath, u"/dashboard/action-queue"_s);
    // A single waiting change gets the singular sentence and a review path, yet leaves the dot at
    // ok.
    const auto one = make(R"({"executionMode":"supervised","accuracy":90,"pendingActions":1})");
    EXPECT_EQ(one->state, ConnectionDot::ok);
    EXPECT_EQ(one->pending, u"1 change waits for your OK"_s);
    EXPECT_EQ(one->reviewPath, u"/dashboard/action-queue"_s);
    // Counts are rounded before the wording is chosen: 1.5 becomes 2 and takes the plural, while
    // 0.4 below becomes 0 and gives neither sentence nor path.
    EXPECT_EQ(make(R"({"pendingActions":1.5})")->pending, u"2 changes wait for your OK"_s);
    for (const char *body : {R"({"pendingActions":-3})", R"({"pendingActions":0.4})", R"({"pendingActions":"4"})"}) {
        const auto view = make(body);
        EXPECT_EQ(view->pending, std::nullopt) << body;
        EXPECT_EQ(view->reviewPath, std::nullopt) << body;
    }
}

TEST(AIHealthDisplayTest, AccuracySentences)
{
    // Halves round away from zero, so 84.5 gives 85 and -4.5 gives -5. Calibrating hides even a
    // valid accuracy of 90. The checked count is capped at the minimum: 12 of 10 reads as 10 of
    // 10, and a minimum of 0.5 rounds to 1, giving 1 of 1. A minimum that is zero, negative or not
    // a number falls back to 30, and a negative or huge checked count becomes 0.
    const struct
    {
        const char *body;
        QString accuracy;
    } cases[] = {
        {R"({"accuracy":84.5})", u"Recommendations were right 85% of the time (last 30 days)"_s},
        {R"({"accuracy":-5})", u"Recommendations were right -5% of the time (last 30 days)"_s},
        {R"({"accuracy":-4.5})", u"Recommendations were right -5% of the time (last 30 days)"_s},
        {R"({"accuracy":90,"calibrating":true,"definitiveDecisions":12,"minimumDecisions":10})", learning(10, 10)},
        {R"({"definitiveDecisions":12,"minimumDecisions":40})", learning(12, 40)},
        {R"({"definitiveDecisions":12,"minimumDecisions":0})", learning(12, 30)},
        {R"({"definitiveDecisions":12,"minimumDecisions":-5})", learning(12, 30)},
        {R"({"definitiveDecisions":12,"minimumDecisions":0.5})", learning(1, 1)},
        {R"({"definitiveDecisions":-4,"minimumDecisions":"50"})", learning(0, 30)},
        {R"({"definitiveDecisions":1e300})", learning(0, 30)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(make(c.body)->accuracy, c.accuracy) << c.body;
}

TEST(AIHealthDisplayTest, ModesAreReadExactly)
{
    EXPECT_EQ(make(R"({"executionMode":"autopilot"})")->modeHelp,
              u"Small changes run on their own within your safety limits."_s);
    EXPECT_EQ(make(R"({"executionMode":"paused"})")->mode, u"Paused"_s);
    // The leading space is not trimmed, so the mode is not recognised.
    EXPECT_EQ(make(R"({"executionMode":" supervised"})")->mode, u"Unknown"_s);
    EXPECT_EQ(AIHealthDisplay::modes().size(), 3);
}

TEST(AIHealthDisplayTest, ReviewAddressJoinsThePathToTheOrigin)
{
    const QUrl origin(u"https://kivo.localhost"_s);
    EXPECT_EQ(AIHealthDisplay::reviewAddress(u"/dashboard/action-queue"_s, origin),
              QUrl(u"https://kivo.localhost/dashboard/action-queue"_s));
    // Each of these must give the bare origin back. Plain concatenation would let some change the
    // destination: "@evil.example/x" would turn kivo.localhost into user info before another host,
    // and ":8443/x" would change the port. The others hold a space or a broken percent escape, or
    // do not start with a slash.
    for (const QString &path : {u"/dash board"_s, u"@@:x"_s, u"/%zz"_s, u"@evil.example/x"_s, u":8443/x"_s})
        EXPECT_EQ(AIHealthDisplay::reviewAddress(path, origin), origin) << path.toStdString();
}
