/*
 * Checks the sales screen from the fake backend through to its widgets, and its content widget
 * alone with data built by hand. It covers a trusted store, an unconnected one, parts that fail on
 * their own, a first load that fails as a whole, and parts that have nothing to show. In the
 * fixture tests the answers or failures are set first, then the screen is built and reloaded, and
 * after that the parts of its content are inspected. A failed part leaves a line in the list of
 * failures while the rest is still drawn, but a failed metrics read leaves no content at all.
 */
#include "home/ui/SalesScreen.h"
#include "home/ui/MonthsTable.h"
#include "home/ui/ReturnsBlock.h"
#include "home/ui/RuledRow.h"
#include "home/ui/RunsLabel.h"
#include "home/ui/SalesContent.h"
#include "home/ui/SalesSpendChart.h"

#include "home/HomeFixtures.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/ThemeScope.h"
#include "support/RunTask.h"
#include "support/Screenshot.h"
#include "support/ShellFixture.h"

#include <QChartView>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;
using Part = SalesScreenData::Part;

namespace {

const Brand one{u"b1"_s, u"Northwind"_s, std::nullopt, std::nullopt};

void screenshot(QWidget &widget, const QString &name)
{
    widget.show();
    test::drainEvents();
    EXPECT_TRUE(test::saveScreenshot(widget.grab(), name));
}

class SalesScreenTest : public test::ShellFixture
{
protected:
    // Answers come before sign-in so that reads find them. The shell then moves to the sales
    // section, whose store the tests read, and which one test expects to leave for connections.
    SalesScreenTest() : ShellFixture({.now = test::homeServerTime()})
    {
        test::answerHome(account.backend);
        account.backend.answer(u"/billing/entitlement"_s, "{}");
        account.signIn({one});
        shell.setSection(ShellSection::sales);
    }

    ScreenStore<SalesScreenData> &store() { return *shell.screenStore<SalesScreenData>(ShellSection::sales); }

    test::ThemeScope theme;
};

// The least data that counts as a trusted store: the flag, a lead and one tile. Chart, returns,
// months and best sellers stay empty, so each test fills in what it checks.
SalesScreenData trusted()
{
    SalesScreenData data;
    data.view.trusted = true;
    data.view.lead = {u"Store sales \u00B7 last 7 days"_s, u"$1"_s, std::nullopt};
    data.view.tiles = {{u"Sales"_s, u"$1"_s, {}, Tone::neutral, {}}};
    return data;
}

} // namespace

TEST_F(SalesScreenTest, DrawsATrustedStore)
{
    SalesScreen screen(shell, store());
    screen.resize(1100, 1300);
    reload();
    ASSERT_TRUE(screen.content());
    const auto &parts = screen.content()->parts();
    EXPECT_EQ(parts.lead->titleLabel()->text(), u"\u20B980,000"_s);
    EXPECT_EQ(parts.connect, nullptr);
    EXPECT_EQ(parts.tiles.size(), 4);
    ASSERT_TRUE(parts.chart);
    // This screen asks the shared chart for the sales line alone, while home draws ad spend as
    // well.
    EXPECT_EQ(parts.chart->legendTexts(), QStringList{u"Sales"_s});
    EXPECT_EQ(parts.chart->plot()->height(), 180);
    ASSERT_TRUE(parts.returns);
    // One rule above every payment row, the first included.
    ASSERT_EQ(parts.returns->paymentRows().size(), 2);
    EXPECT_TRUE(parts.returns->paymentRows()[0]->ruled());
    // Five best sellers, four rules: none above the first.
    ASSERT_EQ(parts.bestSellers.size(), 5);
    EXPECT_FALSE(parts.bestSellers[0]->ruled());
    for (int i = 1; i < 5; ++i)
        EXPECT_TRUE(parts.bestSellers[i]->ruled());
    ASSERT_TRUE(parts.months);
    ASSERT_EQ(parts.months->monthLabels().size(), 4);
    EXPECT_EQ(parts.months->monthLabels()[0]->text(), u"Oct 2023"_s);
    // The marker for a month that is not settled is part of the label's text, after two spaces.
    // October, the first label, has none.
    EXPECT_EQ(parts.months->monthLabels()[2]->text(), u"Dec 2023  Still settling"_s);
    EXPECT_TRUE(parts.failures.isEmpty());
    screenshot(screen, u"sales"_s);
}

TEST_F(SalesScreenTest, AnUnconnectedStoreIsSentToConnections)
{
    // Replaces the metrics answer before the reload. It does carry a revenue of 9, but the lead
    // still shows a dash, because the figure does not come with a connected store.
    account.backend.answer(u"/overview/metrics"_s, R"({"data":{"revenue":{"value":9}},"meta":{"brand_id":"b1"}})");
    SalesScreen screen(shell, store());
    screen.resize(1100, 700);
    reload();
    const auto &parts = screen.content()->parts();
    EXPECT_EQ(parts.lead->titleLabel()->text(), u"\u2014"_s);
    ASSERT_TRUE(parts.connect);
    EXPECT_EQ(parts.connect->title(), u"Connect your store"_s);
    EXPECT_TRUE(parts.tiles.isEmpty());
    EXPECT_EQ(parts.chartBox, nullptr);
    EXPECT_EQ(parts.monthsBox, nullptr);
    screenshot(screen, u"sales-unconnected"_s);
    // The button changes the shell's section directly, so no events need to be drained before the
    // section is checked.
    parts.connectNote->actionButton()->click();
    EXPECT_EQ(shell.section(), ShellSection::connections);
}

TEST_F(SalesScreenTest, EachPartFailsAloneAndRetriesTheSection)
{
    const auto offline = std::make_exception_ptr(URLError(URLError::Code::notConnectedToInternet));
    // The metrics read is not in this list. It still succeeds, which is why the screen loads and
    // the four tiles are there beside the four failures.
    for (const auto &path :
         {u"/overview/revenue-chart"_s, u"/analytics/rto"_s, u"/products"_s, u"/analytics/rto/pnl"_s})
        account.backend.fail(path, offline);
    SalesScreen screen(shell, store());
    screen.resize(1100, 900);
    reload();
    const auto &parts = screen.content()->parts();
    EXPECT_EQ(parts.tiles.size(), 4);
    ASSERT_EQ(parts.failures.size(), 4);
    QStringList texts;
    for (const auto *failure : parts.failures)
        texts.append(failure->text());
    // Comparing whole lists fixes the order as well as the wording: chart, returns, products,
    // monthly profit. The retry below relies on it when it takes index 2 for the products line.
    EXPECT_EQ(texts, (QStringList{u"The chart couldn\u2019t load."_s, u"Returns couldn\u2019t load."_s,
                                  u"Products couldn\u2019t load."_s, u"Monthly profit couldn\u2019t load."_s}));
    // The returns box stays to carry its failure line.
    EXPECT_TRUE(parts.returnsBox);
    screenshot(screen, u"sales-failed-parts"_s);

    // Counted just before the click, so the reads of the first load do not enter into the
    // difference.
    const int before = account.backend.reads(u"/overview/metrics"_s);
    parts.failures[2]->retryButton()->click();
    test::drainEvents();
    // The section's read, and the sidebar's sales line that a refresh of the window brings along.
    EXPECT_EQ(account.backend.reads(u"/overview/metrics"_s), before + 2);
}

TEST_F(SalesScreenTest, AFailedFirstLoadShowsTheNotice)
{
    // The metrics are what the rest of the screen depends on, so this failure is not shown as a
    // line inside a part but fails the whole load.
    account.backend.fail(u"/overview/metrics"_s, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    SalesScreen screen(shell, store());
    reload();
    ASSERT_TRUE(screen.stateView());
    EXPECT_FALSE(screen.stateView()->failureNotice()->isHidden());
    EXPECT_EQ(screen.stateView()->failureNotice()->titleLabel()->text(), u"Couldn't load your sales"_s);
    // The content is created only once there is data. The state view is therefore reached through
    // the screen itself here.
    EXPECT_EQ(screen.content(), nullptr);
}

TEST(SalesContentTest, EmptyPartsShowTheirNotes)
{
    test::ThemeScope theme;
    SalesScreenData data = trusted();
    // There is a point to draw, but the flag is false, so the chart gives way to an empty note.
    data.chart = RevenueChart{{{u"2024-03-03"_s, 1, 1}}, false};
    const SalesContent notAuthoritative(data);
    EXPECT_EQ(notAuthoritative.parts().chart, nullptr);
    // Without returns data and without a failure the box is left out altogether, and it adds no
    // empty note to the list below.
    EXPECT_EQ(notAuthoritative.parts().returnsBox, nullptr);
    QStringList titles;
    for (const auto *note : notAuthoritative.parts().emptyNotes)
        titles.append(note->titleLabel()->text());
    EXPECT_EQ(titles, (QStringList{u"No daily sales for this period"_s, u"No product sales yet"_s,
                                   u"Not enough history yet"_s}));

    // The opposite case: the flag is true but there are no points, and again no chart is made.
    data.chart = RevenueChart{{}, true};
    EXPECT_EQ(SalesContent(data).parts().chart, nullptr);
}

TEST(SalesContentTest, MonthsAndBestSellerRules)
{
    test::ThemeScope theme;
    SalesScreenData data = trusted();
    // The closing false marks the month as not yet settled, which gives it the second run of text
    // checked below.
    data.view.months = {{u"Mar 2024"_s, u"$1"_s, u"\u2014"_s, u"-$5"_s, Tone::bad, false}};
    // Rules are decided by comparing names with the first row, not by position. For A, A, B this
    // gives no rule, no rule and a rule.
    data.view.bestSellers = {{u"A"_s, u"In 2 orders"_s, u"3 left"_s, true},
                             {u"A"_s, u"In 1 orders"_s, {}, false},
                             {u"B"_s, u"In 1 orders"_s, {}, false}};
    const SalesContent content(data);
    const auto &rows = content.parts().bestSellers;
    ASSERT_EQ(rows.size(), 3);
    // A row named like the first draws no rule either.
    EXPECT_FALSE(rows[0]->ruled());
    EXPECT_FALSE(rows[1]->ruled());
    EXPECT_TRUE(rows[2]->ruled());
    ASSERT_TRUE(content.parts().months);
    const auto month = content.parts().months->monthLabels().first()->runs();
    // The name and the marker are separate runs, so that the marker can have the paler colour
    // while the month keeps its own.
    ASSERT_EQ(month.size(), 2);
    EXPECT_EQ(month[1].text, u"  Still settling"_s);
    EXPECT_EQ(month[1].color, ColorToken::textTertiary);
}
