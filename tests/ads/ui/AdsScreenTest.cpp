/*
 * Runs the Ads screen on the shell's own store over a fake backend, through loading, failure,
 * rebuilding and confirmed changes. A test sets the backend's answers first, then shows the
 * screen, runs a reload and reads the widgets. The chip, search, sort and open sheet have to
 * outlive the screen object, while another period or a visit to another section clears them. A
 * change goes from preview to review, confirmation and apply; its read-back then reaches the
 * store's snapshot, the rows and the open sheet without the campaigns being read again.
 */
#include "ads/ui/AdsScreen.h"
#include "ads/AdsTable.h"
#include "ads/ui/AdDetailView.h"
#include "ads/ui/AdsContent.h"
#include "ads/ui/AdsRowView.h"
#include "app/ui/DesktopWindow.h"
#include "changes/AdChangesStore.h"
#include "changes/ui/AdChangeViews.h"
#include "changes/ui/CampaignChangesView.h"
#include "kit/ui/Input.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SegmentedPicker.h"
#include "kit/ui/StaleBanner.h"
#include "session/SessionError.h"
#include "shell/ui/AppShellView.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include "../../changes/AdChangesFixtures.h"
#include "../AdsFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

const Brand demo{u"brand_demo"_s, u"Demo Store"_s, std::nullopt, std::nullopt};

// The shell's own Ads store over the fixture answers, signed in with the demo business.
class AdsScreenTest : public test::ShellViewFixture
{
protected:
    AdsScreenTest()
    {
        test::answerAdsReads(account.backend);
        // The readiness answer sets the window by the server's clock.
        workspace.saved = demo.brandID;
        // The answers and the saved business are in place before signing in, and the section is
        // chosen after it, so the Ads store starts with a business to load for.
        account.signIn({demo});
        shell.setSection(ShellSection::ads);
    }

    // The new screen is made before reset() destroys an earlier one. Tests that need the old
    // screen gone first, as when the window is in the tray, call screen.reset() themselves.
    AdsScreen &show(const AdChangeSlots &changes = {})
    {
        screen.reset(static_cast<AdsScreen *>(AdsScreen::make(shell, changes)));
        screen->resize(1200, 900);
        screen->show();
        QApplication::processEvents();
        return *screen;
    }

    // Runs the reload to its end, so its outcome can be checked on the next line.
    void reload(bool force = false) { test::runTask(shell.reload(force)); }

    // A member of the derived class, so it is destroyed before the shell and the account that it
    // draws on.
    std::unique_ptr<AdsScreen> screen;
};

} // namespace

TEST_F(AdsScreenTest, ShowsProgressThenTheLoadedCampaigns)
{
    AdsScreen &ads = show();
    // The state view is there from the start; the content is made when the first snapshot arrives.
    ASSERT_TRUE(ads.state());
    EXPECT_FALSE(ads.content());
    EXPECT_TRUE(ads.state()->progressArea()->isVisible());

    reload();
    ASSERT_TRUE(ads.content());
    EXPECT_EQ(ads.content()->rows().size(), 6);
    EXPECT_EQ(shell.connectionHealth(), ConnectionDot::attention); // Google Ads is stale
    test::drainEvents();
    screenshot(ads, u"ads-screen"_s);
}

TEST_F(AdsScreenTest, FitsTheSmallestWindowWithoutScrollingSideways)
{
    AdsScreen &ads = show();
    reload();
    // The screen gets only the part of the window that the shell leaves for the section, so the
    // width is worked out from the smallest window rather than taken whole.
    ads.resize(AppShellView::detailWidth(DesktopWindow::smallestSize.width()), DesktopWindow::smallestSize.height());
    test::drainEvents();
    EXPECT_FALSE(ads.frame()->scrollArea()->horizontalScrollBar()->isVisible());
}

TEST_F(AdsScreenTest, AFailedReloadKeepsTheChoicesUnderTheStaleBanner)
{
    AdsScreen &ads = show();
    reload();
    AdsContent *content = ads.content();
    content->searchField()->setText(u"summer"_s);

    // This one failed read is enough to fail the reload, although the campaign answers are still
    // good.
    account.backend.fail(u"/brain/recovery/readiness"_s, std::make_exception_ptr(SessionError::http(502)));
    reload(true);
    // The same object, not an equal one: the content is kept through the failure, and the typed
    // search with it.
    EXPECT_EQ(ads.content(), content);
    EXPECT_EQ(content->query(), u"summer"_s);
    EXPECT_TRUE(ads.state()->banner()->isVisible());

    // Retry is a forced reload of the whole section.
    test::answerAdsReads(account.backend);
    test::click(ads.state()->banner()->retryButton());
    // The click starts a reload that the test has no task to wait on, so events are drained until
    // the problem clears. The limit of 20 rounds lets a reload that never succeeds end in a failed
    // check instead of a hang.
    for (int i = 0; i < 20 && shell.screenStore(ShellSection::ads)->problem(); ++i)
        test::drainEvents();
    EXPECT_FALSE(ads.state()->banner()->isVisible());
    EXPECT_EQ(ads.content(), content);
}

TEST_F(AdsScreenTest, FailingWithoutDataShowsTheNotice)
{
    // Set before the first load, so there is no earlier snapshot to keep; the notice then takes
    // the place of the banner.
    account.backend.fail(u"/brain/recovery/readiness"_s, std::make_exception_ptr(SessionError::http(500)));
    AdsScreen &ads = show();
    reload();
    EXPECT_FALSE(ads.content());
    ASSERT_TRUE(ads.state()->failureNotice()->isVisible());
    EXPECT_EQ(ads.state()->failureNotice()->titleLabel()->text(), u"Couldn't load your campaigns"_s);
}

TEST_F(AdsScreenTest, AnotherPeriodStartsTheTableAfresh)
{
    AdsScreen &ads = show();
    reload();
    ads.content()->searchField()->setText(u"summer"_s);
    // A new period is a new table, not a reload of the old one, so the search typed above must be
    // gone.
    shell.setDays(30);
    reload();
    ASSERT_TRUE(ads.content());
    EXPECT_EQ(ads.content()->query(), QString());
    EXPECT_EQ(ads.content()->data().periodText, u"last 30 days"_s);
}

// The window lets its screens go in the tray: the next Ads screen shows the chip, the
// search, the sort and the open sheet as they were left.
TEST_F(AdsScreenTest, AScreenBuiltAgainShowsTheChoicesAndTheSheetAsLeft)
{
    show();
    reload();
    AdsContent *content = screen->content();
    content->setFilter(AdsDisplay::Filter::meta);
    // Taken from a row that is shown, so at least one row is sure to match.
    const QString search = content->rows().first().name.left(3);
    content->searchField()->setText(search);
    // From the first sort, by spend, a tap on orders starts descending; that is the sort expected
    // after the rebuild.
    content->tapColumn(AdsDisplay::SortKey::orders);
    // A copy, since the rows themselves go with the screen.
    const QList<AdRow> shown = content->rows();
    ASSERT_FALSE(shown.isEmpty());
    content->openSheet(shown.last());
    // The screen goes while its sheet is open, which must not count as the merchant closing the
    // sheet.
    screen.reset();

    AdsScreen &again = show();
    // No reload has run since the screen was dropped: the snapshot lives in the shell's store, so
    // the new screen has content at once.
    ASSERT_TRUE(again.content());
    EXPECT_EQ(again.content()->filter(), AdsDisplay::Filter::meta);
    EXPECT_EQ(again.content()->picker()->selection(), 1);
    EXPECT_EQ(again.content()->query(), search);
    EXPECT_EQ(again.content()->searchField()->text(), search);
    EXPECT_EQ(again.content()->sort(), (AdsTable::Sort{AdsDisplay::SortKey::orders, false}));
    EXPECT_EQ(again.content()->rows(), shown);
    ASSERT_TRUE(again.content()->sheet());
    EXPECT_TRUE(again.content()->sheet()->isVisible());
    EXPECT_EQ(again.content()->sheet()->row(), shown.last());

    // A sheet closed by the merchant stays closed; the other choices stay.
    test::click(again.content()->sheet()->doneButton());
    test::drainEvents();
    // Dropped a second time, now with the sheet closed by hand, to tell a sheet closed by choice
    // from one that went with its screen.
    screen.reset();
    show();
    EXPECT_FALSE(screen->content()->sheet());
    EXPECT_EQ(screen->content()->query(), search);

    // Leaving the section starts the next visit afresh, as another period does.
    screen.reset();
    // No screen exists during the switch, so the choices have to be cleared by the shell's side
    // and not by a widget.
    shell.setSection(ShellSection::home);
    shell.setSection(ShellSection::ads);
    show();
    EXPECT_EQ(screen->content()->filter(), AdsDisplay::Filter::all);
    EXPECT_EQ(screen->content()->query(), QString());
    EXPECT_EQ(screen->content()->sort(), AdsTable::Sort{});
}

TEST_F(AdsScreenTest, EmptyCampaignsLeadToTheConnectionsSection)
{
    // Both answers are valid but empty, so the load succeeds and the way to connections comes from
    // the empty state, not from a failure.
    account.backend.answer(u"/facebook/overview"_s, R"({"data":{"campaigns":[]}})");
    account.backend.answer(u"/google/overview"_s, R"({"data":{"campaigns":[]}})");
    AdsScreen &ads = show();
    reload();
    ASSERT_TRUE(ads.content());
    for (QPushButton *button : ads.content()->findChildren<QPushButton *>()) {
        if (button->text() == u"Check connections"_s)
            test::click(button);
    }
    // The content merely signals the request; the screen has to turn it into a change of section.
    EXPECT_EQ(shell.section(), ShellSection::connections);
}

namespace {

// The campaign that the change tests act on. The loaded rows must contain it, or the lookups by
// this id fail.
const QString campaign = u"120210000000001"_s;

// Reads the row widget rather than the data behind it, so it tells what the merchant sees. A
// missing row is reported as a failure here, since the empty result alone would not say why.
std::optional<AdRow::Status> statusShown(AdsContent &content)
{
    for (AdsRowView *row : content.tableBody()->findChildren<AdsRowView *>())
        if (row->row().id == campaign)
            return row->row().status;
    ADD_FAILURE() << "no row for the campaign";
    return std::nullopt;
}

// A change of the campaign as the service previews it or, applied, reads it back.
QByteArray changeOf(const QString &id, const char *action, const char *status)
{
    return test::previewWith(
        {{u"id"_s, id}, {u"action"_s, QString::fromLatin1(action)}, {u"status"_s, QString::fromLatin1(status)}});
}

} // namespace

// The change flow of a sheet left open goes on in the sheet built again: the budget typed
// stays, and Meta is not read again for it.
TEST_F(AdsScreenTest, ASheetBuiltAgainGoesOnWithItsChangeFlow)
{
    // The panels come from the real change views, so the sheet's flow is the shell's own and not a
    // stub.
    show(adChangeViews(shell.changes()));
    reload();
    ASSERT_TRUE(shell.changes().enabled());
    const QList<AdRow> shown = screen->content()->rows();
    // Found by id, so the test does not depend on where the sort puts the row.
    const auto row =
        std::find_if(shown.cbegin(), shown.cend(), [](const AdRow &candidate) { return candidate.id == campaign; });
    ASSERT_NE(row, shown.cend());
    screen->content()->openSheet(*row);
    test::drainEvents();
    auto *panel = dynamic_cast<CampaignChangesPanel *>(screen->content()->sheet()->changePanel());
    ASSERT_NE(panel, nullptr);
    // A QPointer turns null when the model is destroyed, so it follows the flow's life without
    // prolonging it.
    const QPointer<CampaignChangeModel> flow = panel->model();
    flow->setAmount(u"1500"_s);
    // Counted after the first panel has done its reading, so any further read by the rebuilt sheet
    // would show up as a higher number.
    const int targetReads = account.backend.reads(CampaignChangeModel::targetPath);
    screen.reset();
    // The panel has gone with its screen, yet the model has to live on, since it holds the typed
    // budget.
    EXPECT_FALSE(flow.isNull());

    show(adChangeViews(shell.changes()));
    ASSERT_TRUE(screen->content()->sheet());
    panel = dynamic_cast<CampaignChangesPanel *>(screen->content()->sheet()->changePanel());
    ASSERT_NE(panel, nullptr);
    // The very same model, not a new one with its values copied over.
    EXPECT_EQ(panel->model(), flow.data());
    EXPECT_EQ(panel->model()->amount(), u"1500"_s);
    test::drainEvents();
    EXPECT_EQ(account.backend.reads(CampaignChangeModel::targetPath), targetReads);

    // Closed by the merchant, the flow goes with the sheet.
    screen->content()->sheet()->reject();
    test::drainEvents();
    // Rejecting the sheet, unlike dropping the screen, ends the flow.
    EXPECT_TRUE(flow.isNull());
}

TEST_F(AdsScreenTest, AConfirmedChangeShowsInTheRowsAndTheOpenSheetOnce)
{
    // The log holds a pause from the start, so there is an entry to undo in the second half of the
    // test.
    account.backend.answer(AdChangesStore::logPath, test::logOf(test::logEntry(u"log_pause_0000000001"_s)));
    AdsScreen &ads = show(adChangeViews(shell.changes()));
    reload();
    ASSERT_TRUE(ads.content());
    ASSERT_TRUE(shell.changes().enabled());
    // Held by reference to the end: the changes have to update this content in place, as replacing
    // it would leave the reference dangling.
    AdsContent &content = *ads.content();
    EXPECT_EQ(statusShown(content), AdRow::Status::active);
    const QList<AdRow> shown = content.rows();
    const auto row =
        std::find_if(shown.cbegin(), shown.cend(), [](const AdRow &candidate) { return candidate.id == campaign; });
    ASSERT_NE(row, shown.cend());
    content.openSheet(*row);
    ASSERT_TRUE(content.sheet());
    EXPECT_EQ(content.sheet()->sublineLabel()->text(), u"Meta · Active"_s);
    // Taken after the load and compared on the last line, so a reload hidden anywhere in the two
    // changes would be noticed.
    const int reads = account.backend.reads(AdsScreenData::metaPath);

    // Paused from a campaign's panel.
    const QString pauseID = u"chg_pause_0123456789"_s;
    // The test owns this flow, apart from the panel in the open sheet, so the new status has to
    // reach the sheet through the shared changes rather than through its own panel.
    std::unique_ptr<CampaignChangeModel> flow(shell.changes().campaign(campaign, test::adsBrand));
    // The answer must be in place before preview() runs, because the review exists only once a
    // preview has come back.
    account.backend.answer(CampaignChangeModel::previewPath, changeOf(pauseID, "PAUSE", "previewed"));
    test::runTask(flow->preview(AdChanges::Action::pause));
    ASSERT_TRUE(flow->review());
    account.backend.answer(AdChangesStore::logPath, test::logOf(test::logEntry(u"log_pause_0000000001"_s)));
    // The apply path carries the id given in the preview, so both answers have to use the same
    // one.
    account.backend.answer(u"/connect/changes/"_s + pauseID + u"/apply"_s, changeOf(pauseID, "PAUSE", "succeeded"));
    flow->review()->setConfirmed(true);
    test::runTask(flow->review()->apply());
    test::drainEvents();
    EXPECT_EQ(statusShown(content), AdRow::Status::paused);
    EXPECT_EQ(content.sheet()->sublineLabel()->text(), u"Meta · Paused"_s);

    // Turned back on by undoing the log's pause.
    const QString undoID = u"chg_undo_01234567890"_s;
    // Undoing is a change of its own: undoing a PAUSE previews a RESUME, with a new id that is
    // reviewed and applied like any other.
    account.backend.answer(AdChangesStore::undoPath, changeOf(undoID, "RESUME", "previewed"));
    ASSERT_TRUE(shell.changes().entries());
    // A copy, so it stays valid if the log's list is replaced while the undo runs.
    const AdChanges::Entry entry = shell.changes().entries()->first();
    test::runTask(shell.changes().undo(entry));
    // An undo's review is found by the key of its entry. The pointer is borrowed from the store
    // and not deleted here.
    ChangeReviewModel *undo = shell.changes().review(entry.key());
    ASSERT_TRUE(undo);
    account.backend.answer(u"/connect/changes/"_s + undoID + u"/apply"_s, changeOf(undoID, "RESUME", "succeeded"));
    undo->setConfirmed(true);
    test::runTask(undo->apply());
    test::drainEvents();
    EXPECT_EQ(statusShown(content), AdRow::Status::active);
    EXPECT_EQ(content.sheet()->sublineLabel()->text(), u"Meta · Active"_s);
    // The store's snapshot has to change along with the widgets, or a screen built again from it
    // would show the old status.
    EXPECT_EQ(shell.screenStore<AdsScreenData>(ShellSection::ads)->snapshot()->view.rows, content.data().view.rows);
    EXPECT_EQ(account.backend.reads(AdsScreenData::metaPath), reads) << "the read-back is shown, not read again";
}

namespace {

// A budget change of the campaign, previewed or read back, from one daily budget to another.
QByteArray budgetChange(const QString &id, const char *status, double before, double after,
                        const std::optional<QString> &currency)
{
    // The daily budget is sent as 100 times the amount, so 1200 goes out as 120000. A missing
    // currency is passed as undefined, which unlike null stands for no value at all.
    return test::previewWith({{u"id"_s, id},
                              {u"action"_s, u"BUDGET"_s},
                              {u"status"_s, QString::fromLatin1(status)},
                              {u"currency"_s, currency ? QJsonValue(*currency) : QJsonValue(QJsonValue::Undefined)},
                              {u"before"_s, QJsonObject{{u"amount"_s, before}, {u"daily_budget"_s, before * 100}}},
                              {u"after"_s, QJsonObject{{u"amount"_s, after}, {u"daily_budget"_s, after * 100}}}});
}

// The sheet's texts, and the "Daily budget" fact as the sheet words it for that amount.
QStringList sheetTexts(const QWidget *sheet)
{
    // Takes in hidden labels as well, so a text reported as absent is not in the sheet in any
    // form.
    QStringList texts;
    for (const QLabel *label : sheet->findChildren<QLabel *>())
        texts.append(label->text());
    return texts;
}

// Puts the amount into a copy of the row and lets the table word it, so the tests need not repeat
// how money is written. An empty result means that the row has no such fact.
QString budgetFact(const AdRow &row, double amount, const std::optional<QString> &currency)
{
    AdRow budgeted = row;
    budgeted.dailyBudget = amount;
    for (const auto &fact : AdsTable::sheetFacts(budgeted, currency))
        if (fact.label == u"Daily budget"_s)
            return fact.value;
    return {};
}

} // namespace

TEST_F(AdsScreenTest, AConfirmedBudgetUndoShowsInTheRowsAndTheOpenSheet)
{
    // The log starts empty, so the raise added further down is sure to be its first entry.
    account.backend.answer(AdChangesStore::logPath, test::logOf(""));
    AdsScreen &ads = show(adChangeViews(shell.changes()));
    reload();
    ASSERT_TRUE(ads.content());
    ASSERT_TRUE(shell.changes().enabled());
    AdsContent &content = *ads.content();
    const auto *store = shell.screenStore<AdsScreenData>(ShellSection::ads);
    // The previews below reuse the currency of the loaded snapshot, so they match the screen
    // whatever the backend sent.
    const std::optional<QString> currency = store->snapshot()->currency;
    // Reads the row afresh on each call and returns a copy, because a change may replace the rows.
    const auto rowNow = [&content]() -> std::optional<AdRow> {
        for (const AdRow &row : content.data().view.rows)
            if (row.id == campaign)
                return row;
        return std::nullopt;
    };
    ASSERT_TRUE(rowNow());
    content.openSheet(*rowNow());
    ASSERT_TRUE(content.sheet());
    const int reads = account.backend.reads(AdsScreenData::metaPath);

    // "Daily budget ₹1,000 → ₹1,200" from the campaign's panel.
    const QString raiseID = u"chg_raise_0123456789"_s;
    std::unique_ptr<CampaignChangeModel> flow(shell.changes().campaign(campaign, test::adsBrand));
    account.backend.answer(CampaignChangeModel::previewPath, budgetChange(raiseID, "previewed", 1000, 1200, currency));
    // The amount is text, as typed into the field, and has to be set before the budget review is
    // asked for.
    flow->setAmount(u"1200"_s);
    test::runTask(flow->reviewBudget());
    ASSERT_TRUE(flow->review());
    const QByteArray raised =
        uR"({"id":"log_raise_000000001","source":"you","action":"BUDGET","object_type":"campaign",)"
        R"("status":"succeeded","undone":false,"can_undo":true,"target_id":"%1",)"
        R"("target_name":"Diwali Sale","before":{"amount":1000},"after":{"amount":1200}})"_s.arg(campaign)
            .toUtf8();
    // Replaced before the change is applied, so the log read after it already holds the raise,
    // marked as one that can be undone.
    account.backend.answer(AdChangesStore::logPath, test::logOf(raised));
    account.backend.answer(u"/connect/changes/"_s + raiseID + u"/apply"_s,
                           budgetChange(raiseID, "succeeded", 1000, 1200, currency));
    flow->review()->setConfirmed(true);
    test::runTask(flow->review()->apply());
    test::drainEvents();
    EXPECT_EQ(rowNow()->dailyBudget, 1200.0);
    // The expected wording comes from the row as it is now, so the row and the open sheet are
    // checked against each other.
    EXPECT_TRUE(sheetTexts(content.sheet()).contains(budgetFact(*rowNow(), 1200, currency)));

    // Undone from the log: Meta reads the budget back as ₹1,000.
    const QString undoID = u"chg_lower_0123456789"_s;
    // The undo swaps the two amounts: 1200 is now the budget before and 1000 the one after.
    account.backend.answer(AdChangesStore::undoPath, budgetChange(undoID, "previewed", 1200, 1000, currency));
    ASSERT_TRUE(shell.changes().entries());
    const AdChanges::Entry entry = shell.changes().entries()->first();
    test::runTask(shell.changes().undo(entry));
    ChangeReviewModel *undo = shell.changes().review(entry.key());
    ASSERT_TRUE(undo);
    account.backend.answer(u"/connect/changes/"_s + undoID + u"/apply"_s,
                           budgetChange(undoID, "succeeded", 1200, 1000, currency));
    undo->setConfirmed(true);
    test::runTask(undo->apply());
    test::drainEvents();
    EXPECT_EQ(rowNow()->dailyBudget, 1000.0);
    EXPECT_EQ(store->snapshot()->view.rows, content.data().view.rows);
    const QStringList open = sheetTexts(content.sheet());
    EXPECT_TRUE(open.contains(budgetFact(*rowNow(), 1000, currency))) << open.join(u" | "_s).toStdString();
    // The old amount must be gone too; a sheet that added a second fact would pass the check
    // above.
    EXPECT_FALSE(open.contains(budgetFact(*rowNow(), 1200, currency)));

    // A sheet opened afterwards says the same.
    content.openSheet(*rowNow());
    EXPECT_TRUE(sheetTexts(content.sheet()).contains(budgetFact(*rowNow(), 1000, currency)));
    EXPECT_EQ(account.backend.reads(AdsScreenData::metaPath), reads) << "the read-back is shown, not read again";
}
