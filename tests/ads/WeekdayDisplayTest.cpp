/*
 * Checks how WeekdayDisplay turns a weekday answer into a title, a note and a list of days. The
 * make helper passes unparsable text on as an undefined value, the same input as no answer at all.
 * The title depends on which day wins, the note on the answer's meta part, and the day list on
 * what was sent, so the three can vary independently.
 */
#include "ads/WeekdayDisplay.h"
#include "kit/ViewJSON.h"

#include "AdsFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

WeekdayDisplay make(const char *text)
{
    return WeekdayDisplay::make(parseJSON(QByteArray(text), true).value_or(QJsonValue(QJsonValue::Undefined)));
}

const QString platformNote = u"Uses sales reported by the ad platforms, because no store is connected. Last 30 days."_s;
const QString storeNote = u"Store sales divided by ad spend, last 30 days."_s;

} // namespace

TEST(WeekdayDisplayTest, NoSpendIsEmpty)
{
    const WeekdayDisplay expected{true, u"No ad spend in the last 30 days"_s, platformNote, {}};
    EXPECT_EQ(make(R"({"data":[]})"), expected);
    EXPECT_EQ(make(R"([{"day":"Mon","roas":2,"spend":10}])"), expected);
    EXPECT_EQ(WeekdayDisplay::make(QJsonValue(QJsonValue::Undefined)), expected);

    // Empty means that no day has spend, not that there are no days: Monday stays in the list,
    // with a dash in place of its return of 2.
    const WeekdayDisplay unspent = make(R"({"data":[{"day":"Mon","roas":2,"spend":0}],
                                         "meta":{"revenue_authoritative":true}})");
    EXPECT_TRUE(unspent.empty);
    EXPECT_EQ(unspent.note, storeNote);
    EXPECT_EQ(unspent.days, (QList<WeekdayDisplay::Day>{{u"Mon"_s, u"—"_s, 0, false}}));
}

TEST(WeekdayDisplayTest, BestDayNeedsSpendAndAStrictlyHigherReturn)
{
    // Tuesday has the highest return but no spend, so it cannot win. Wednesday equals Monday at
    // 2.5, and a tie leaves the earlier day in place.
    const WeekdayDisplay view = make(R"({"data":[
        {"day":"Mon","roas":2.5,"spend":100},
        {"day":"Tue","roas":3.0,"spend":0},
        {"day":"Wed","roas":2.5,"spend":50}]})");
    EXPECT_FALSE(view.empty);
    EXPECT_EQ(view.title, u"Monday returns the most: 2.5×"_s);
    EXPECT_EQ(view.days,
              (QList<WeekdayDisplay::Day>{
                  {u"Mon"_s, u"2.5×"_s, 100, true}, {u"Tue"_s, u"—"_s, 0, false}, {u"Wed"_s, u"2.5×"_s, 50, false}}));

    // A spend of 0.4 still counts, so the test for spend must not use the rounded amount.
    const WeekdayDisplay later =
        make(R"({"data":[{"day":"Mon","roas":1,"spend":10},{"day":"Fri","roas":1.2,"spend":0.4}]})");
    EXPECT_EQ(later.title, u"Friday returns the most: 1.2×"_s);
    EXPECT_TRUE(later.days[1].best);
}

TEST(WeekdayDisplayTest, RecordsAreReadStrictlyAndKeptAsSent)
{
    // A day that is not text and an entry that is not an object are dropped. A return or spend of
    // the wrong type counts as 0, unknown day names pass through unchanged, and the second
    // Saturday is kept. The half in 2.25 rounds up to 2.3.
    const WeekdayDisplay view = make(R"({"data":[
        {"day":5,"roas":9,"spend":9},
        {"day":"Funday","roas":2.25,"spend":10},
        {"day":"Sat","roas":"7","spend":10},
        {"day":"Sun","roas":8,"spend":true},
        {"day":"Sat","roas":1,"spend":10},
        "Mon"]})");
    ASSERT_EQ(view.days.size(), 4);
    EXPECT_EQ(view.days[0], (WeekdayDisplay::Day{u"Funday"_s, u"2.3×"_s, 10, true}));
    EXPECT_EQ(view.days[1], (WeekdayDisplay::Day{u"Sat"_s, u"0.0×"_s, 10, false}));
    EXPECT_EQ(view.days[2], (WeekdayDisplay::Day{u"Sun"_s, u"—"_s, 0, false}));
    EXPECT_EQ(view.days[3], (WeekdayDisplay::Day{u"Sat"_s, u"1.0×"_s, 10, false}));
    EXPECT_EQ(view.title, u"Funday returns the most: 2.3×"_s);
    EXPECT_EQ(WeekdayDisplay::shortName(u"Funday"_s), u"Funday"_s);
    EXPECT_EQ(WeekdayDisplay::shortName(u"Thu"_s), u"Thu"_s);
    EXPECT_EQ(WeekdayDisplay::fullName(u"Thu"_s), u"Thursday"_s);
}

TEST(WeekdayDisplayTest, NoteNeedsTheBooleanTrue)
{
    EXPECT_EQ(make(R"({"data":[],"meta":{"revenue_authoritative":true}})").note, storeNote);
    // The number 1, the text "true" and a meta that is no object must all fall back to the
    // platform note.
    for (const char *meta : {R"({"revenue_authoritative":1})", R"({"revenue_authoritative":"true"})",
                             R"({"revenue_authoritative":false})", "true", "{}"}) {
        const QByteArray body = QByteArray(R"({"data":[],"meta":)") + meta + '}';
        EXPECT_EQ(make(body.constData()).note, platformNote) << meta;
    }
}

TEST(WeekdayDisplayTest, SpendLines)
{
    // An amount above zero that rounds to nothing reads $0; "No spend" is kept for exactly 0.
    EXPECT_EQ(WeekdayDisplay::spendText({u"Mon"_s, u"2.0×"_s, 0.4, false}, u"USD"_s), u"$0"_s);
    EXPECT_EQ(WeekdayDisplay::spendText({u"Mon"_s, u"—"_s, 0, false}, u"USD"_s), u"No spend"_s);
    // 152000 is 1.52 lakh, shown with one decimal.
    EXPECT_EQ(WeekdayDisplay::spendText({u"Mon"_s, u"2.0×"_s, 152000, false}, u"INR"_s), u"₹1.5L"_s);
}
