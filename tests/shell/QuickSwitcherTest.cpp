#include "shell/QuickSwitcher.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::QuickSwitcher;

namespace {

const QUuid mainDesk = QUuid::fromString(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}"));
const QUuid brainDesk = QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}"));

QStringList titles(const QList<Item> &items)
{
    QStringList shown;
    for (const Item &item : items)
        shown.append(item.title);
    return shown;
}

QList<Item> sections()
{
    return items({}, {}, std::nullopt);
}

} // namespace

TEST(QuickSwitcherTest, ItemsAreSectionsThenWorkspacesThenTheOtherBusinesses)
{
    const QList<Item> built = items({{mainDesk, QStringLiteral("Main")}},
                                    {{QStringLiteral("b1"), QStringLiteral("One")},
                                     {QStringLiteral("b2"), QStringLiteral("Two")},
                                     {QStringLiteral("b3"), QStringLiteral("Three")}},
                                    QStringLiteral("b2"));
    ASSERT_EQ(built.size(), 9 + 1 + 2);

    const Item &home = built.at(0);
    EXPECT_EQ(home.id, QStringLiteral("section:home"));
    EXPECT_EQ(home.title, QStringLiteral("Home"));
    EXPECT_EQ(home.subtitle, QStringLiteral("Go to"));
    EXPECT_EQ(home.symbol, QStringLiteral("house"));
    EXPECT_EQ(home.shortcut, QStringLiteral("Ctrl+1"));
    EXPECT_EQ(home.target, Target::toSection(ShellSection::home));
    EXPECT_EQ(built.at(5).id, QStringLiteral("section:openIn"));
    EXPECT_EQ(built.at(8).shortcut, QStringLiteral("Ctrl+9"));
    EXPECT_EQ(built.at(8).target, Target::toSection(ShellSection::brain));

    const Item &desk = built.at(9);
    EXPECT_EQ(desk.id, QStringLiteral("workspace:6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB"));
    EXPECT_EQ(desk.subtitle, QStringLiteral("Open in…"));
    EXPECT_EQ(desk.symbol, QStringLiteral("safari"));
    EXPECT_EQ(desk.shortcut, std::nullopt);
    EXPECT_EQ(desk.target, Target::toWorkspace(mainDesk));

    EXPECT_EQ(titles(built.mid(10)), (QStringList{QStringLiteral("One"), QStringLiteral("Three")}));
    EXPECT_EQ(built.at(10).id, QStringLiteral("business:b1"));
    EXPECT_EQ(built.at(10).subtitle, QStringLiteral("Switch business"));
    EXPECT_EQ(built.at(10).target, Target::toBusiness(QStringLiteral("b1")));
}

TEST(QuickSwitcherTest, BusinessesAreListedOnlyWhenThereIsAnotherToSwitchTo)
{
    const QuickSwitcher::NamedBusiness one{QStringLiteral("b1"), QStringLiteral("One")};
    const QuickSwitcher::NamedBusiness two{QStringLiteral("b2"), QStringLiteral("Two")};
    struct Case
    {
        const char *name;
        QList<QuickSwitcher::NamedBusiness> businesses;
        std::optional<QString> current;
        QStringList listed;
    };
    const Case cases[] = {
        {"one business", {one}, QStringLiteral("b1"), {}},
        {"one business, none selected", {one}, std::nullopt, {}},
        {"two, one selected", {one, two}, QStringLiteral("b1"), {QStringLiteral("Two")}},
        {"two, none selected", {one, two}, std::nullopt, {QStringLiteral("One"), QStringLiteral("Two")}},
        {"two, an unknown one selected",
         {one, two},
         QStringLiteral("gone"),
         {QStringLiteral("One"), QStringLiteral("Two")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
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
    const Case cases[] = {
        // Insights starts with it, "in" is a word of Open in…, Brain holds it, Connections
        // holds i then n.
        {"in",
         {QStringLiteral("Insights"), QStringLiteral("Open in…"), QStringLiteral("Brain"),
          QStringLiteral("Connections")}},
        {"ai", {QStringLiteral("Ask Kivo AI"), QStringLiteral("Brain")}},
        {"  SALES \n", {QStringLiteral("Sales")}},
        // Every section's subtitle is "Go to".
        {"go",
         {QStringLiteral("Home"), QStringLiteral("Ads"), QStringLiteral("Sales"), QStringLiteral("Insights"),
          QStringLiteral("Connections"), QStringLiteral("Open in…"), QStringLiteral("Alerts"),
          QStringLiteral("Ask Kivo AI"), QStringLiteral("Brain")}},
        // Two words never match through a word start.
        {"kivo ai", {QStringLiteral("Ask Kivo AI")}},
        {"zz", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(titles(filter(sections(), QString::fromUtf8(c.query))), c.expected);
    }
    EXPECT_EQ(filter(sections(), QStringLiteral(" \t ")), sections());
}

TEST(QuickSwitcherTest, BusinessesMatchThroughTheirSubtitleAndSameTierItemsKeepTheirPlace)
{
    const QList<Item> built =
        items({{mainDesk, QStringLiteral("Alerts")}, {brainDesk, QStringLiteral("Intake")}},
              {{QStringLiteral("b1"), QStringLiteral("Acme")}, {QStringLiteral("b2"), QStringLiteral("Globex")}},
              std::nullopt);
    // "Open in…" and "Switch business" both hold "in".
    EXPECT_EQ(titles(filter(built, QStringLiteral("in"))),
              (QStringList{QStringLiteral("Insights"), QStringLiteral("Intake"), QStringLiteral("Open in…"),
                           QStringLiteral("Brain"), QStringLiteral("Alerts"), QStringLiteral("Acme"),
                           QStringLiteral("Globex"), QStringLiteral("Connections")}));
    // A workspace named like a section follows it.
    const QList<Item> alerts = filter(built, QStringLiteral("alerts"));
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0).target, Target::toSection(ShellSection::alerts));
    EXPECT_EQ(alerts.at(1).target, Target::toWorkspace(mainDesk));
}

TEST(QuickSwitcherTest, WordsAndCharactersAreWholeLettersAndDigits)
{
    const Item cafe{QStringLiteral("business:c"),
                    QStringLiteral("Cafe\u0301-2 Nord"),
                    QStringLiteral("Switch business"),
                    QStringLiteral("building.2"),
                    std::nullopt,
                    Target::toBusiness(QStringLiteral("c"))};
    EXPECT_EQ(score(cafe, QStringLiteral("2")), 1);
    EXPECT_EQ(score(cafe, QStringLiteral("nord")), 1);
    EXPECT_EQ(score(cafe, QStringLiteral("ca")), 0);
    // The accented e is one character: a bare e does not match it in order.
    EXPECT_EQ(score(cafe, QStringLiteral("cfn")), 4);
    EXPECT_EQ(score(cafe, QStringLiteral("ce2")), std::nullopt);
}

TEST(QuickSwitcherTest, MoveWrapsAtBothEnds)
{
    const QList<Item> shown = filter(sections(), QStringLiteral("in"));
    const QString first = shown.first().id;
    const QString last = shown.last().id;
    EXPECT_EQ(move(std::nullopt, shown, 1), first);
    EXPECT_EQ(move(std::nullopt, shown, -1), last);
    EXPECT_EQ(move(QStringLiteral("section:home"), shown, -1), last) << "a highlight that is not shown";
    EXPECT_EQ(move(last, shown, 1), first);
    EXPECT_EQ(move(first, shown, -1), last);
    EXPECT_EQ(move(first, shown, 1), shown.at(1).id);
    EXPECT_EQ(move(first, {}, 1), std::nullopt);
}
