/*
 * Checks the texts and choices the alerts view shows: headline, mark-all button, what fills the
 * body, row ages, icons, hints and shortened texts. Each is worked out from values passed in, with
 * no stored state, and the current time is an argument, so ages can be tested exactly. A missing
 * list is a case of its own, kept apart from an empty one throughout.
 */
#include "alerts/AlertsWording.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using Body = AlertsWording::Body;
using Parts = AlertsWording::Parts;

namespace {

// The default path stands for an alert without a link, which matters only to rowHint.
AlertItem alert(const char *id, bool read, std::optional<QString> path = std::nullopt)
{
    AlertItem item;
    item.id = QString::fromLatin1(id);
    item.title = u"Title"_s;
    item.read = read;
    item.actionPath = std::move(path);
    return item;
}

AlertsList listOf(QList<AlertItem> alerts, bool ready = true)
{
    // The answer's own count says otherwise: the read flags decide what is shown.
    return AlertsList{std::move(alerts), 9, ready};
}

} // namespace

TEST(AlertsWordingTest, HeadlineAndMarkAll)
{
    // One of three is unread, so a headline built from the answer's count would say 9 instead of
    // 1.
    const auto oneUnread = listOf({alert("a", true), alert("b", false), alert("c", true)});
    EXPECT_EQ(AlertsWording::headline(oneUnread), u"1 unread"_s);
    EXPECT_TRUE(AlertsWording::showsMarkAll(oneUnread));
    const auto allRead = listOf({alert("a", true)});
    EXPECT_EQ(AlertsWording::headline(allRead), u"You’re all caught up"_s);
    EXPECT_FALSE(AlertsWording::showsMarkAll(allRead));
    // Without a list there is nothing to count, so the headline stays neutral and the button is
    // hidden.
    EXPECT_EQ(AlertsWording::headline(std::nullopt), u"Your alerts"_s);
    EXPECT_FALSE(AlertsWording::showsMarkAll(std::nullopt));
    EXPECT_EQ(AlertsWording::markAllTitle(false), u"Mark all read"_s);
    EXPECT_EQ(AlertsWording::markAllTitle(true), u"Marking…"_s);
}

// Parts pairs a flag for showing the problem beside the content with the choice of body. With a
// list at hand a problem only raises the flag and the content stays; without one the problem
// becomes the body itself and the flag is off.
TEST(AlertsWordingTest, WhatStandsBelowTheSwitch)
{
    const QString problem = u"Your alerts couldn’t load."_s;
    const auto some = listOf({alert("a", false)});
    EXPECT_EQ(AlertsWording::parts(some, std::nullopt), (Parts{false, Body::list}));
    EXPECT_EQ(AlertsWording::parts(some, problem), (Parts{true, Body::list}));
    // Storage that is not ready outranks the content, even though the list holds an alert.
    EXPECT_EQ(AlertsWording::parts(listOf({alert("a", false)}, false), std::nullopt), (Parts{false, Body::notReady}));
    EXPECT_EQ(AlertsWording::parts(listOf({}), problem), (Parts{true, Body::empty}));
    EXPECT_EQ(AlertsWording::parts(std::nullopt, problem), (Parts{false, Body::failure}));
    EXPECT_EQ(AlertsWording::parts(std::nullopt, std::nullopt), (Parts{false, Body::loading}));
}

TEST(AlertsWordingTest, RowAges)
{
    const QDateTime now(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);
    // Ages round to the nearest unit, with halves going up: 29 seconds is "just now" and 30 is a
    // minute, 89 minutes is 1 h and 90 is 2 h. 23 h 30 min rounds to 24 hours and so becomes 1 d.
    // A time in the future also reads "just now".
    const std::pair<qint64, const char *> cases[] = {
        {-3600, "just now"},
        {29, "just now"},
        {30, "1 min ago"},
        {59 * 60, "59 min ago"},
        {60 * 60, "1 h ago"},
        {89 * 60, "1 h ago"},
        {90 * 60, "2 h ago"},
        {(23 * 60 + 29) * 60, "23 h ago"},
        {(23 * 60 + 30) * 60, "1 d ago"},
        {24 * 3600, "1 d ago"},
        {36 * 3600, "2 d ago"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(AlertsWording::ago(now.addSecs(-seconds), now), QString::fromLatin1(text)) << seconds;
    EXPECT_EQ(AlertsWording::ago(std::nullopt, now), QString());
}

TEST(AlertsWordingTest, IconsAndHints)
{
    using Severity = AlertItem::Severity;
    EXPECT_EQ(AlertsWording::icon(Severity::info),
              (AlertsWording::Icon{u"info.circle"_s, ColorToken::textSecondary, u"Note"_s}));
    EXPECT_EQ(AlertsWording::icon(Severity::warning),
              (AlertsWording::Icon{u"exclamationmark.triangle"_s, ColorToken::caution, u"Warning"_s}));
    EXPECT_EQ(AlertsWording::icon(Severity::alert),
              (AlertsWording::Icon{u"exclamationmark.circle"_s, ColorToken::negative, u"Alert"_s}));
    EXPECT_EQ(AlertsWording::rowHint(alert("a", false, u"/dashboard/ads"_s)), u"Marks it read and opens it"_s);
    // A link that AlertsList::destination sends nowhere gets the same hint as no link, so the row
    // does not promise to open anything.
    EXPECT_EQ(AlertsWording::rowHint(alert("a", false, u"/settings"_s)), u"Marks it read"_s);
    EXPECT_EQ(AlertsWording::rowHint(alert("a", false)), u"Marks it read"_s);
}

TEST(AlertsWordingTest, RowsCutTextsNoRowCouldHold)
{
    // Two million characters each: the row shows and speaks a cut of them.
    AlertItem huge = alert("a", false);
    // Sets the fields directly, bypassing the bound applied in decode, so the rows' own cut is
    // what gets tested.
    huge.title = QString(2'000'000, u'T');
    huge.body = QString(2'000'000, u'B');
    const QString title = AlertsWording::rowTitle(huge);
    const QString body = AlertsWording::rowBody(huge);
    // The ellipsis comes on top of the limit: a cut title has 301 characters and a cut body 801.
    EXPECT_EQ(title, QString(300, u'T') + u'…');
    EXPECT_EQ(body, QString(800, u'B') + u'…');

    // Texts of ordinary length stay as they are.
    AlertItem plain = alert("b", false);
    plain.body = u"Three campaigns spent faster."_s;
    EXPECT_EQ(AlertsWording::rowTitle(plain), u"Title"_s);
    EXPECT_EQ(AlertsWording::rowBody(plain), u"Three campaigns spent faster."_s);
}
