/*
 * Runs the Insights screen, and its content widget alone, against canned report data and checks
 * what the merchant can read and press. A reload fills the shell from the backend, and the screen
 * builds its panel, cards and history box from that. A decision on a card goes out as a write and
 * is followed by a fresh read of the report. Notes, opened limits and saved reports must survive a
 * rebuilt panel or screen, so tests look cards up again after new data. The test clock and held
 * answers control the timing.
 */
#include "insights/ui/InsightsScreen.h"
#include "insights/ui/DraftCard.h"
#include "insights/ui/InsightsContent.h"
#include "insights/ui/SuggestionCard.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SectionBox.h"
#include "ledger/BrainStore.h"
#include "session/SessionError.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/CutLabels.h"
#include "support/FakeAPI.h"
#include "support/Fixture.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

QByteArray fixture(const QString &name)
{
    return test::fixture(u"insights"_s, name);
}

// Collects label texts at any depth below root. isHidden() drops labels that were hidden
// themselves but keeps those whose parent is merely not on screen.
QStringList texts(const QWidget *root)
{
    QStringList list;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (!label->isHidden())
            list.append(label->text());
    return list;
}

class InsightsScreenTest : public test::ShellViewFixture
{
protected:
    InsightsScreenTest()
    {
        auto &api = account.backend;
        // Together these answers make a complete report with history; c7 is the saved report that
        // tests open from the list. A test replaces single answers to reach other states.
        api.answer(u"/brain/recovery/readiness"_s, fixture(u"readiness.json"_s));
        api.answer(u"/brain/recovery/latest"_s, fixture(u"latest.json"_s));
        api.answer(u"/brain/recovery/operating"_s, fixture(u"operating.json"_s));
        api.answer(u"/brain/recovery/history"_s, fixture(u"history.json"_s));
        api.answer(u"/brain/recovery/cycles/c7"_s, fixture(u"cycle.json"_s));
        // Two businesses sign in below, and the saved choice makes the first one current.
        workspace.saved = test::shopOne.brandID;
        account.signIn({test::shopOne, test::shopTwo});
        shell.setSection(ShellSection::insights);
    }

    InsightsScreen &show()
    {
        // The new screen is built before reset() destroys the old one, so a test that needs a time
        // without a screen resets it first. References from an earlier call dangle afterwards.
        screen.reset(static_cast<InsightsScreen *>(InsightsScreen::make(shell)));
        screen->resize(1200, 1100);
        screen->show();
        QApplication::processEvents();
        return *screen;
    }

    void reload(bool force = false) { test::runTask(shell.reload(force)); }

    int reads(const QString &path) const { return account.backend.reads(path); }

    // A member of the derived class, so it is destroyed before the shell it uses, which belongs to
    // the base class.
    std::unique_ptr<InsightsScreen> screen;
};

TEST_F(InsightsScreenTest, ShowsTheLatestReportWithHistory)
{
    InsightsScreen &insights = show();
    reload();
    ASSERT_TRUE(insights.content());
    const QStringList shown = texts(insights.content()->panel());
    EXPECT_TRUE(shown.contains(u"Latest AI report · 4 Mar, 5:06 pm"_s));
    EXPECT_TRUE(shown.contains(u"1 suggestion needs your OK. A new report arrives every Monday and Thursday."_s));
    EXPECT_TRUE(shown.contains(u"Approve or reject each suggestion below. "_s + InsightsDisplay::reviewNote()));
    EXPECT_TRUE(shown.contains(u"72% sure · Could also be: The sale ended."_s));

    const auto cards = insights.content()->panel()->findChildren<SuggestionCard *>();
    ASSERT_EQ(cards.size(), 3);
    EXPECT_TRUE(cards[0]->controls());  // pending, may review
    EXPECT_FALSE(cards[1]->controls()); // approved
    EXPECT_EQ(cards[1]->badge()->text(), u"Approved"_s);
    EXPECT_FALSE(cards[2]->badge()); // no proposal

    QStringList draftIDs;
    for (const DraftCard *card : insights.content()->panel()->findChildren<DraftCard *>())
        draftIDs.append(card->objectName());
    // The object names carry the draft IDs, so one comparison checks both count and order: two for
    // d1, then one for d2.
    EXPECT_EQ(draftIDs, (QStringList{u"d1-0"_s, u"d1-1"_s, u"d2-0"_s}));

    ASSERT_TRUE(insights.content()->historyBox());
    EXPECT_EQ(insights.content()->historyBox()->findChildren<RowButton *>().size(), 3);
    test::drainEvents();
    screenshot(insights, u"insights-report"_s);
}

TEST_F(InsightsScreenTest, ARecordedDecisionReloadsBeforeTheCardHears)
{
    InsightsScreen &insights = show();
    reload();
    SuggestionCard *card = insights.content()->panel()->findChildren<SuggestionCard *>().first();
    // A decision needs a note with visible text. With no note, or just spaces and a line break,
    // the button stays disabled.
    EXPECT_FALSE(card->approveButton()->isEnabled());
    card->setNote(u"  \n "_s);
    EXPECT_FALSE(card->approveButton()->isEnabled());
    // 2500 characters go in and 2000 remain: a long note is cut at the limit, not refused.
    card->setNote(QString(2500, u'n'));
    EXPECT_EQ(card->note().size(), 2000);

    account.backend.answer(u"/brain/recovery/proposals/p1/review"_s, "{}");
    // The write and the next read have separate answers, so the report is edited here to contain
    // the decision. The replaced text must match the fixture exactly, or the reload would still
    // find the proposal pending.
    QByteArray approved = fixture(u"operating.json"_s);
    approved.replace(R"("state":"pending_review")", R"("state":"approved")");
    account.backend.answer(u"/brain/recovery/operating"_s, approved);
    // Makes the check relative: the decision must cause exactly one more read, however many came
    // before.
    const int before = reads(u"/brain/recovery/latest"_s);
    clock.setNow(clock.now().addSecs(5));
    card->approveButton()->click();
    test::drainEvents();
    EXPECT_EQ(reads(u"/brain/recovery/latest"_s), before + 1);
    // The reload may replace the cards, so they are looked up again and the earlier pointer is
    // left alone.
    const auto cards = insights.content()->panel()->findChildren<SuggestionCard *>();
    EXPECT_EQ(cards.first()->badge()->text(), u"Approved"_s);
    EXPECT_FALSE(cards.first()->controls());
}

TEST_F(InsightsScreenTest, ADecisionIsCountedByBrainOnItsNextShow)
{
    // Brain reads these ledger endpoints, which the fixture's constructor does not set.
    for (const auto &[path, name] : {std::pair{u"/brain/ledger/overview"_s, u"overview.json"_s},
                                     {u"/brain/ledger/crosscheck"_s, u"crosscheck.json"_s},
                                     {u"/brain/ledger/decisions"_s, u"decisions.json"_s}})
        account.backend.answer(path, test::fixture(u"ledger"_s, name));
    InsightsScreen &insights = show();
    reload();
    // Brain read its ledger a moment ago.
    test::runTask(shell.brain().load(test::shopOne.brandID));
    // Guards the test: if the ledger were already stale, the read counted at the end would prove
    // nothing about the decision.
    ASSERT_TRUE(shell.brainFresh(test::shopOne.brandID));
    const int ledgerReads = reads(u"/brain/ledger/overview"_s);

    // Within its two minutes, a suggestion is decided in Insights.
    account.backend.answer(u"/brain/recovery/proposals/p1/review"_s, "{}");
    SuggestionCard *card = insights.content()->panel()->findChildren<SuggestionCard *>().first();
    card->setNote(u"Not now"_s);
    clock.setNow(clock.now().addSecs(5));
    card->approveButton()->click();
    test::drainEvents();
    ASSERT_EQ(reads(u"/brain/recovery/proposals/p1/review"_s), 1);

    // Two steps of five seconds leave the ledger ten seconds old, well within its two minutes. Age
    // alone would not cause a new read, so the extra one comes from the decision.
    clock.setNow(clock.now().addSecs(5));
    shell.setSection(ShellSection::brain);
    reload();
    EXPECT_EQ(reads(u"/brain/ledger/overview"_s), ledgerReads + 1);
    EXPECT_TRUE(shell.brainFresh(test::shopOne.brandID));
}

TEST_F(InsightsScreenTest, ARefusedDecisionShowsItsSentenceAndKeepsTheNote)
{
    InsightsScreen &insights = show();
    reload();
    SuggestionCard *card = insights.content()->panel()->findChildren<SuggestionCard *>().first();
    // The 409 must reach the card as the sentence for a changed suggestion, not as an exception.
    // The note and the buttons stay usable, so the merchant can try again without retyping.
    account.backend.fail(u"/brain/recovery/proposals/p1/review"_s, std::make_exception_ptr(WriteRefusal(409, {}, {})));
    card->setNote(u"Worth a try"_s);
    card->rejectButton()->click();
    test::drainEvents();
    EXPECT_EQ(card->problem(), SuggestionReview::changed());
    EXPECT_TRUE(card->problemLabel()->isVisibleTo(card));
    EXPECT_EQ(card->note(), u"Worth a try"_s);
    EXPECT_TRUE(card->rejectButton()->isEnabled());
}

TEST_F(InsightsScreenTest, ASavedReportStaysAcrossReloadsAndClosesWithAnotherBusiness)
{
    InsightsScreen &insights = show();
    reload();
    const auto item = insights.content()->data().history->at(2);
    insights.openPast(item);
    test::drainEvents();
    ASSERT_TRUE(insights.past());
    // Empty again once the report has arrived, so nothing is shown as still opening.
    EXPECT_EQ(insights.opening(), std::nullopt);
    EXPECT_TRUE(texts(insights.content()->panel()).contains(u"Saved report · 25 Feb, 12:00 am · Finished with gaps"_s));
    // A saved report can be read but not decided on.
    for (const SuggestionCard *card : insights.content()->panel()->findChildren<SuggestionCard *>())
        EXPECT_FALSE(card->controls());
    test::drainEvents();
    screenshot(insights, u"insights-saved-report"_s);

    // Even a forced reload must not push the saved report off the screen.
    reload(true);
    EXPECT_TRUE(insights.past());

    // The second history entry is read from c8, which fails here. The problem appears beside the
    // report that was already open.
    account.backend.fail(u"/brain/recovery/cycles/c8"_s, std::make_exception_ptr(SessionError::http(500)));
    insights.openPast(insights.content()->data().history->at(1));
    test::drainEvents();
    EXPECT_EQ(insights.pastProblem(), u"That report couldn’t load. Try again."_s);
    EXPECT_TRUE(insights.past()); // the report on screen stays

    // The saved report and the problem both belong to the first business, so switching must drop
    // both.
    shell.selectBusiness(test::shopTwo.brandID);
    EXPECT_FALSE(insights.past());
    EXPECT_FALSE(insights.pastProblem());
}

// The window lets its screens go in the tray: the next screen shows what the merchant
// left, a saved report that opened meanwhile included; leaving the section forgets it.
TEST_F(InsightsScreenTest, AScreenBuiltAgainShowsTheNoteTheLimitsAndASavedReportThatOpenedMeanwhile)
{
    show();
    reload();
    screen->content()->panel()->findChildren<SuggestionCard *>().first()->setNote(u"Worth a try"_s);
    LimitsDisclosure *limits = screen->content()->panel()->findChild<LimitsDisclosure *>();
    ASSERT_NE(limits, nullptr);
    limits->header()->click();
    ASSERT_TRUE(limits->isOpen());
    // A copy, because it is used after this screen and its data are gone.
    const auto item = screen->content()->data().history->at(2);
    // Holding the answer keeps the load in flight while the screen is destroyed, so the result has
    // to land in something that outlives it.
    account.backend.hold(u"/brain/recovery/cycles/c7"_s);
    screen->openPast(item);
    screen.reset();
    // The saved report comes while no screen is there.
    account.backend.release(u"/brain/recovery/cycles/c7"_s);
    test::drainEvents();

    // Shown without a reload, so the saved report comes from state kept outside the screen.
    InsightsScreen &again = show();
    ASSERT_TRUE(again.content());
    ASSERT_TRUE(again.past());
    EXPECT_EQ(again.past()->id, item.id);
    EXPECT_EQ(again.opening(), std::nullopt);
    EXPECT_TRUE(texts(again.content()->panel()).contains(u"Saved report · 25 Feb, 12:00 am · Finished with gaps"_s));
    // Returns to the latest report. The note and the opened limits must come back although the
    // saved report had taken their place in the panel.
    again.closePast();
    EXPECT_EQ(again.content()->panel()->findChildren<SuggestionCard *>().first()->note(), u"Worth a try"_s);
    ASSERT_NE(again.content()->panel()->findChild<LimitsDisclosure *>(), nullptr);
    EXPECT_TRUE(again.content()->panel()->findChild<LimitsDisclosure *>()->isOpen());

    // Another business while no screen is there: its screen starts without them.
    again.openPast(item);
    test::drainEvents();
    screen.reset();
    // Going to the second business and back ends on the first one again. A saved report that was
    // merely hidden for other businesses would reappear, so this shows that the switch forgets it.
    shell.selectBusiness(test::shopTwo.brandID);
    shell.selectBusiness(test::shopOne.brandID);
    // The earlier reference points to a destroyed screen, so the rest of the test goes through the
    // member.
    show();
    EXPECT_FALSE(screen->past());

    // Leaving the section forgets what was typed.
    screen->content()->panel()->findChildren<SuggestionCard *>().first()->setNote(u"Worth a try"_s);
    screen.reset();
    shell.setSection(ShellSection::home);
    shell.setSection(ShellSection::insights);
    show();
    EXPECT_EQ(screen->content()->panel()->findChildren<SuggestionCard *>().first()->note(), QString());
}

TEST_F(InsightsScreenTest, UpgradePanelHasNoHistory)
{
    // The free plan together with an empty report leads to the upgrade panel.
    account.backend.answer(u"/billing/entitlement"_s, R"({"data":{"plan":{"id":"free_v1"}}})");
    account.backend.answer(u"/brain/recovery/latest"_s, R"({"data":null})");
    InsightsScreen &insights = show();
    reload();
    ASSERT_TRUE(insights.content());
    EXPECT_FALSE(insights.content()->historyBox());
    auto *plans = insights.content()->panel()->findChild<ExternalButton *>(u"seePlans"_s);
    ASSERT_TRUE(plans);
    plans->click();
    ASSERT_EQ(opener.opened.size(), 1);
    // Compares the path alone, which leaves the website's host out of the test.
    EXPECT_EQ(opener.opened.first().path(), u"/dashboard/billing"_s);
    test::drainEvents();
    screenshot(insights, u"insights-upgrade"_s);
}

TEST_F(InsightsScreenTest, NotReadyPanelWithBlockersAndAFailedHistory)
{
    // Two separate failures: the failed report sets the panel's text, while the failed history
    // request is explained in its own box. An empty list without that sentence would look as if
    // nothing had run.
    account.backend.answer(u"/brain/recovery/latest"_s, R"({"data":{"status":"failed","reason":"meta_revoked"}})");
    account.backend.fail(u"/brain/recovery/history"_s, std::make_exception_ptr(SessionError::http(500)));
    InsightsScreen &insights = show();
    reload();
    const QStringList shown = texts(insights.content()->panel());
    EXPECT_TRUE(shown.contains(u"The last report couldn’t be finished"_s));
    EXPECT_TRUE(shown.contains(u"Shopify needs attention before the next report. Check Connections."_s));
    EXPECT_TRUE(texts(insights.content()->historyBox())
                    .contains(u"Past reports couldn’t load. A missing list doesn’t mean nothing ran."_s));
    test::drainEvents();
    screenshot(insights, u"insights-not-ready"_s);
}

} // namespace

TEST_F(InsightsScreenTest, AWrappedSummaryLeavesTheCardsTheirHeight)
{
    // The summary wraps in its narrower column: measured at the page's width, it would take
    // its extra lines from the cards below.
    QByteArray latest = fixture(u"latest.json"_s);
    // replace() does nothing when the text is not found. If the fixture's summary changes, this
    // must follow, or the short summary stays and wrapping is no longer tested.
    latest.replace("Sales held up while Meta costs rose.",
                   "Store sales grew faster than ad spend over the last 7 days, so each unit spent on ads brought "
                   "back a little more. Most of the gain came from people who had visited before; new-customer "
                   "campaigns got costlier.");
    account.backend.answer(u"/brain/recovery/latest"_s, latest);
    InsightsScreen &insights = show();
    // Narrower than the size show() sets, and applied before the reload, so the long summary is
    // laid out at this width.
    insights.resize(1000, 800);
    reload();
    test::drainEvents();
    const auto cards = insights.content()->panel()->findChildren<SuggestionCard *>();
    ASSERT_FALSE(cards.isEmpty());
    // A card needs at least the height it asks for at its actual width; with less, its content
    // would be squeezed. The index names the failing card.
    for (qsizetype i = 0; i < cards.size(); ++i)
        EXPECT_GE(cards[i]->height(), cards[i]->heightForWidth(cards[i]->width())) << i;
}

namespace {

// Builds the data by hand, so the content widget can be tested without a shell. Two pending
// proposals let a test decide on one card and watch that the other is left alone.
InsightsScreenData reportWithTwoPendingSuggestions()
{
    using Review = InsightsDisplay::Proposal::Review;
    InsightsDisplay::Report report;
    report.summary = u"Sales held up while Meta costs rose."_s;
    // Six findings make the page much taller than the 300 pixel scroll area, which needs a scroll
    // range above 200.
    for (int i = 0; i < 6; ++i)
        report.findings.append(
            {u"Finding %1 with enough words to take a line of its own"_s.arg(i), u"72% sure"_s, {}, {}});
    report.suggestions = {
        {u"Pause"_s,
         u"Pause ad A"_s,
         {},
         {},
         u"Turn it on"_s,
         InsightsDisplay::Proposal{u"p1"_s, 2, Review::pendingReview}},
        {u"Budget"_s, u"Raise budget B"_s, {}, {}, {}, InsightsDisplay::Proposal{u"p2"_s, 1, Review::pendingReview}},
    };
    report.limits = {u"No stock data"_s};
    InsightsScreenData data;
    data.view.state = InsightsDisplay::State::report;
    data.view.report = report;
    data.view.canReview = true;
    data.view.pendingCount = 2;
    data.reportDate = u"4 Mar"_s;
    // Sets an empty list, which is not the same as leaving the history unset.
    data.history = QList<ReportHistory::Item>();
    return data;
}

// Finds a card by its text, because a pointer may go stale when new data rebuilds the panel.
// Returns null when no card matches.
SuggestionCard *cardFor(const InsightsContent &content, const QString &text)
{
    for (SuggestionCard *card : content.panel()->findChildren<SuggestionCard *>())
        if (card->suggestion().text == text)
            return card;
    return nullptr;
}

} // namespace

TEST(InsightsContentTest, AReloadDuringADecisionKeepsEveryCardAsItWas)
{
    // Declared first and so destroyed last, after the widgets below.
    test::ThemeScope theme;
    test::FakeAPI api;
    api.answer(u"/review"_s, "{}");
    // With answers held, a decision stays in flight until releaseAll(), so new data can arrive in
    // the middle of it.
    api.holdAll();
    int sent = 0;
    // Counts the call before it waits, so the test sees at once whether a decision went out. The
    // captured locals are declared before the scroll area and outlive the content that calls this.
    // An empty result means the decision was recorded.
    SuggestionReview::Operation review = [&api, &sent](InsightsDisplay::Proposal, SuggestionReview::Decision,
                                                       QString) -> QCoro::Task<std::optional<QString>> {
        ++sent;
        auto write = api.send(u"/review"_s, {}, {});
        co_await std::move(write);
        co_return std::nullopt;
    };
    const InsightsScreenData data = reportWithTwoPendingSuggestions();
    QScrollArea area;
    area.setWidgetResizable(true);
    auto *content = new InsightsContent(data, review);
    // The scroll area takes ownership, so the test must not delete the content.
    area.setWidget(content);
    area.resize(900, 300);
    area.show();
    area.activateWindow();
    test::drainEvents();

    // The two cards get different notes, so a mix-up after the reload would show.
    cardFor(*content, u"Raise budget B"_s)->setNote(u"Typed on B"_s);
    SuggestionCard *a = cardFor(*content, u"Pause ad A"_s);
    a->setNote(u"Worth a try"_s);
    a->approveButton()->click();
    ASSERT_EQ(sent, 1);
    content->panel()->findChild<LimitsDisclosure *>()->header()->click();
    QScrollBar *bar = area.verticalScrollBar();
    // Makes sure 200 can be reached; setValue() would otherwise clamp it to the maximum.
    ASSERT_GT(bar->maximum(), 200);
    bar->setValue(200);
    QPlainTextEdit *typing = cardFor(*content, u"Raise budget B"_s)->noteField();
    typing->setFocus();
    // A platform may refuse focus to a test window, so focus is checked after the reload just when
    // it was there before.
    const bool focused = QApplication::focusWidget() == typing;

    content->setData(data); // a reload of the same business, the decision still in flight
    test::drainEvents();
    a = cardFor(*content, u"Pause ad A"_s);
    SuggestionCard *b = cardFor(*content, u"Raise budget B"_s);
    // The new data still says pending, so the sending state must be carried over from before the
    // reload.
    EXPECT_EQ(a->working(), SuggestionReview::Decision::approved);
    EXPECT_EQ(a->approveButton()->text(), u"Approving…"_s);
    EXPECT_FALSE(a->rejectButton()->isEnabled());
    EXPECT_EQ(a->note(), u"Worth a try"_s);
    EXPECT_EQ(b->note(), u"Typed on B"_s);
    EXPECT_TRUE(content->panel()->findChild<LimitsDisclosure *>()->isOpen());
    EXPECT_EQ(bar->value(), 200);
    if (focused) {
        EXPECT_EQ(QApplication::focusWidget(), b->noteField());
    }
    // Calls choose() directly, because a click on the disabled button would not reach the card's
    // own guard against a second decision.
    a->choose(SuggestionReview::Decision::rejected);
    EXPECT_EQ(sent, 1);

    api.releaseAll(); // recorded; the report read again still lists it as waiting
    content->setData(data);
    a = cardFor(*content, u"Pause ad A"_s);
    // The recorded decision wins over the older data. Otherwise the controls would return and the
    // same proposal could be sent twice; the count stays at 1.
    EXPECT_EQ(a->badge()->text(), u"Approved"_s);
    // Accepts controls that were removed as well as controls that are just hidden.
    EXPECT_FALSE(a->controls() && a->controls()->isVisibleTo(a));
    a->choose(SuggestionReview::Decision::approved);
    EXPECT_EQ(sent, 1);
    b = cardFor(*content, u"Raise budget B"_s);
    EXPECT_TRUE(b->controls()->isVisibleTo(b));
    EXPECT_EQ(b->note(), u"Typed on B"_s);
}

TEST_F(InsightsScreenTest, APastSummaryShowsTwoWholeLinesAndIsReadOutWhole)
{
    InsightsScreen &insights = show();
    insights.resize(1000, 1400);
    reload();
    test::drainEvents();
    QWidget *history = insights.content()->historyBox();
    ASSERT_TRUE(history);
    EXPECT_EQ(test::cutLabels(history), QStringList());

    const QString whole = u"Spend moved to prospecting; returns held. A long summary that runs on so that the row "
                          u"has to cut it after two lines of text in the history box."_s;
    FitLabel *summary = nullptr;
    // text() keeps the full summary even when fewer lines are drawn, so the label can be found by
    // it.
    for (FitLabel *label : history->findChildren<FitLabel *>())
        summary = label->text() == whole ? label : summary;
    ASSERT_TRUE(summary);
    // Narrow enough that the summary needs more than its two lines.
    summary->resize(260, summary->heightForWidth(260));
    // No events are drained after the resize, so the layout has no chance to set the width back
    // before these checks.
    EXPECT_EQ(summary->shownLines().size(), 2);
    EXPECT_TRUE(summary->shownLines().last().endsWith(u"…"_s));
    // At 2000 pixels the text fits on one line. Twice that height at 260 pixels is therefore the
    // two-line limit, not the height of the full text.
    EXPECT_EQ(summary->heightForWidth(260), 2 * summary->heightForWidth(2000));
    // The cut applies to the drawn lines alone; a screen reader still gets the whole summary.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(summary)->text(QAccessible::Name), whole);
}
