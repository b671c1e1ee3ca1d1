/*
 * Follows the quick switcher from list to highlight: items builds the entries, filter ranks them
 * for a query, and move steps through those shown. Ranking goes by tiers, where a lower score is a
 * better match and no score means no match. Within a tier the order of building is kept, so the
 * order that items produces matters to the later steps as well. Targets are compared along with
 * titles, because two entries may share a title.
 */
#include "shell/QuickSwitcher.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::QuickSwitcher;

namespace {

// Has hex letters in lower case, so the first test can show that an item's id carries them in
// upper case.
const QUuid mainDesk = QUuid::fromString(u"{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}"_s);
const QUuid brainDesk = QUuid::fromString(u"{11111111-2222-4333-8444-555555555555}"_s);

QStringList titles(const QList<Item> &items)
{
    QStringList shown;
    for (const Item &item : items)
        shown.append(item.title);
    return shown;
}

// With no workspaces and no businesses just the nine sections remain, in their built order.
QList<Item> sections()
{
    return items({}, {}, std::nullopt);
}

} // namespace

TEST(QuickSwitcherTest, ItemsAreSectionsThenWorkspacesThenTheOtherBusinesses)
{
    const QList<Item> built =
        items({{mainDesk, u"Main"_s}}, {{u"b1"_s, u"One"_s}, {u"b2"_s, u"Two"_s}, {u"b3"_s, u"Three"_s}}, u"b2"_s);
    // Nine sections, one workspace and two of the three businesses: b2 is current and therefore
    // left out.
    ASSERT_EQ(built.size(), 9 + 1 + 2);

    const Item &home = built.at(0);
    EXPECT_EQ(home.id, u"section:home"_s);
    EXPECT_EQ(home.title, u"Home"_s);
    EXPECT_EQ(home.subtitle, u"Go to"_s);
    EXPECT_EQ(home.symbol, u"house"_s);
    EXPECT_EQ(home.shortcut, u"Ctrl+1"_s);
    EXPECT_EQ(home.target, Target::toSection(ShellSection::home));
    EXPECT_EQ(built.at(5).id, u"section:openIn"_s);
    EXPECT_EQ(built.at(8).shortcut, u"Ctrl+9"_s);
    EXPECT_EQ(built.at(8).target, Target::toSection(ShellSection::brain));

    // The sections fill 0 to 8, so the workspace is at 9 and the businesses start at 10.
    const Item &desk = built.at(9);
    EXPECT_EQ(desk.id, u"workspace:6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB"_s);
    EXPECT_EQ(desk.subtitle, u"Open in…"_s);
    EXPECT_EQ(desk.symbol, u"safari"_s);
    EXPECT_EQ(desk.shortcut, std::nullopt);
    EXPECT_EQ(desk.target, Target::toWorkspace(mainDesk));

    EXPECT_EQ(titles(built.mid(10)), (QStringList{u"One"_s, u"Three"_s}));
    EXPECT_EQ(built.at(10).id, u"business:b1"_s);
    EXPECT_EQ(built.at(10).subtitle, u"Switch business"_s);
    EXPECT_EQ(built.at(10).target, Target::toBusiness(u"b1"_s));
}

TEST(QuickSwitcherTest, BusinessesAreListedOnlyWhenThereIsAnotherToSwitchTo)
{
    const QuickSwitcher::NamedBusiness one{u"b1"_s, u"One"_s};
    const QuickSwitcher::NamedBusiness two{u"b2"_s, u"Two"_s};
    struct Case
    {
        const char *name;
        QList<QuickSwitcher::NamedBusiness> businesses;
        std::optional<QString> current;
        QStringList listed;
    };
    // A single business isn't listed even when none is selected. With two, the current one is left
    // out, so an unset or unknown selection lists both.
    const Case cases[] = {
        {"one business", {one}, u"b1"_s, {}},
        {"one business, none selected", {one}, std::nullopt, {}},
        {"two, one selected", {one, two}, u"b1"_s, {u"Two"_s}},
        {"two, none selected", {one, two}, std::nullopt, {u"One"_s, u"Two"_s}},
        {"two, an unknown one selected", {one, two}, u"gone"_s, {u"One"_s, u"Two"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Skips the nine sections; no workspaces are passed, so what follows is businesses alone.
        EXPECT_EQ(titles(items({}, c.businesses, c.current).mid(9)), c.listed);
    }
}

TEST(QuickSwitcherTest, FilterRanksByTierAndKeepsBuildOrderWithinATier)
{
    struct Case
    {
        const char *query;
        QStringList expected;
    };
    // The query is trimmed and its case ignored, as "  SALES \n" shows. For "ai", Ask Kivo AI has
    // it as a word and comes before Brain, which holds it inside one.
    const Case cases[] = {
        // Insights starts with it, "in" is a word of Open in…, Brain holds it, Connections
        // holds i then n.
        {"in", {u"Insights"_s, u"Open in…"_s, u"Brain"_s, u"Connections"_s}},
        {"ai", {u"Ask Kivo AI"_s, u"Brain"_s}},
        {"  SALES \n", {u"Sales"_s}},
        // Every section's subtitle is "Go to".
        {"go",
         {u"Home"_s, u"Ads"_s, u"Sales"_s, u"Insights"_s, u"Connections"_s, u"Open in…"_s, u"Alerts"_s,
          u"Ask Kivo AI"_s, u"Brain"_s}},
        // Two words never match through a word start.
        {"kivo ai", {u"Ask Kivo AI"_s}},
        {"zz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(titles(filter(sections(), QString::fromUtf8(c.query))), c.expected);
    }
    // A query of blanks alone counts as empty and gives the list back unchanged.
    EXPECT_EQ(filter(sections(), u" \t "_s), sections());
}

TEST(QuickSwitcherTest, BusinessesMatchThroughTheirSubtitleAndSameTierItemsKeepTheirPlace)
{
    // Insights and Intake both start with "in", so the workspace Intake moves ahead of the
    // sections Open in… and Brain. The three matched by subtitle come next, and the Alerts among
    // them is the workspace, since the section's subtitle is "Go to". Connections, with its
    // letters merely in order, is last.
    const QList<Item> built = items({{mainDesk, u"Alerts"_s}, {brainDesk, u"Intake"_s}},
                                    {{u"b1"_s, u"Acme"_s}, {u"b2"_s, u"Globex"_s}}, std::nullopt);
    // "Open in…" and "Switch business" both hold "in".
    EXPECT_EQ(titles(filter(built, u"in"_s)), (QStringList{u"Insights"_s, u"Intake"_s, u"Open in…"_s, u"Brain"_s,
                                                           u"Alerts"_s, u"Acme"_s, u"Globex"_s, u"Connections"_s}));
    // A workspace named like a section follows it.
    const QList<Item> alerts = filter(built, u"alerts"_s);
    ASSERT_EQ(alerts.size(), 2);
    // Both titles read Alerts, so the target is what tells the section from the workspace.
    EXPECT_EQ(alerts.at(0).target, Target::toSection(ShellSection::alerts));
    EXPECT_EQ(alerts.at(1).target, Target::toWorkspace(mainDesk));
}

TEST(QuickSwitcherTest, WordsAndCharactersAreWholeLettersAndDigits)
{
    // The e is followed by a combining accent, two code points for one visible character. The
    // hyphen and the space both divide words, which gives three: the accented one, 2 and Nord.
    const Item cafe{u"business:c"_s, u"Cafe\u0301-2 Nord"_s, u"Switch business"_s,
                    u"building.2"_s, std::nullopt,           Target::toBusiness(u"c"_s)};
    // Tier 1 is the start of a later word, tier 0 the start of the title, and tier 4 letters found
    // in order with gaps between them.
    EXPECT_EQ(score(cafe, u"2"_s), 1);
    EXPECT_EQ(score(cafe, u"nord"_s), 1);
    EXPECT_EQ(score(cafe, u"ca"_s), 0);
    // The accented e is one character: a bare e does not match it in order.
    EXPECT_EQ(score(cafe, u"cfn"_s), 4);
    EXPECT_EQ(score(cafe, u"ce2"_s), std::nullopt);
}

TEST(QuickSwitcherTest, MoveWrapsAtBothEnds)
{
    // Four entries, from Insights to Connections, so first and last differ and home is not among
    // them.
    const QList<Item> shown = filter(sections(), u"in"_s);
    const QString first = shown.first().id;
    const QString last = shown.last().id;
    // With no highlight, a step forward enters at the first entry and a step back at the last. A
    // highlight that has been filtered out is treated the same way.
    EXPECT_EQ(move(std::nullopt, shown, 1), first);
    EXPECT_EQ(move(std::nullopt, shown, -1), last);
    EXPECT_EQ(move(u"section:home"_s, shown, -1), last) << "a highlight that is not shown";
    EXPECT_EQ(move(last, shown, 1), first);
    EXPECT_EQ(move(first, shown, -1), last);
    EXPECT_EQ(move(first, shown, 1), shown.at(1).id);
    // An empty list has nothing to highlight, so the old highlight is dropped and not kept.
    EXPECT_EQ(move(first, {}, 1), std::nullopt);
}
