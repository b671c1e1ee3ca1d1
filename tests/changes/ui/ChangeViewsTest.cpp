#include "changes/AdChangesStore.h"
#include "changes/CampaignChangeModel.h"
#include "changes/ChangeReviewModel.h"
#include "changes/ui/CampaignChangesView.h"
#include "changes/ui/ChangeLogView.h"
#include "changes/ui/ChangeResultView.h"
#include "changes/ui/ChangeReviewView.h"
#include "kit/ui/AmountField.h"
#include "kit/ui/ConfirmBox.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include "../AdChangesFixtures.h"
#include "../HeldChangesAPI.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

namespace {

const QString applyPath = u"/connect/changes/chg_0123456789abcdef/apply"_s;

AdChanges::Change preview()
{
    return *AdChanges::change(changesFixture(u"preview.json"_s));
}

bool shows(QWidget *root, const QString &text)
{
    for (auto *label : root->findChildren<QLabel *>()) {
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

// The cards have no meta-object of their own, so they are told apart by their C++ type.
int reviewCards(QWidget *root)
{
    int count = 0;
    for (auto *widget : root->findChildren<QWidget *>())
        count += dynamic_cast<ChangeReviewView *>(widget) && widget->isVisibleTo(root) ? 1 : 0;
    return count;
}

QByteArray target(const char *status, bool budget)
{
    return QStringLiteral(R"({"data":{"target_id":"12345","name":"S"%1%2}})")
        .arg(status ? QStringLiteral(",\"status\":\"%1\"").arg(QLatin1String(status)) : QString(),
             budget ? QStringLiteral(",\"budget\":500,\"currency\":\"USD\"") : QString())
        .toUtf8();
}

} // namespace

TEST(ChangeReviewViewTest, ApproveFollowsTheBoxAndStaysOffAfterAnAttempt)
{
    HeldChangesAPI api;
    ChangeReviewModel review(preview(), api, [](AdChanges::Change) -> QCoro::Task<> { co_return; }, [] {});
    ChangeReviewView view(&review);
    EXPECT_FALSE(view.approveButton()->isEnabled());
    EXPECT_EQ(view.approveButton()->text(), u"Approve && set budget to ₹750"_s);
    EXPECT_TRUE(shows(&view, u"Ad account: Main account (act_1234567)"_s));

    view.approval()->checkBox()->click();
    EXPECT_TRUE(review.confirmed());
    EXPECT_TRUE(view.approveButton()->isEnabled());
    view.approval()->checkBox()->click();
    EXPECT_FALSE(view.approveButton()->isEnabled());
    view.approval()->checkBox()->click();

    api.fail(applyPath, std::make_exception_ptr(AdChanges::Incomplete()));
    api.hold = true;
    view.approveButton()->click();
    EXPECT_EQ(view.approveButton()->text(), u"Checking with Meta…"_s);
    EXPECT_FALSE(view.cancelButton()->isEnabled());
    EXPECT_FALSE(view.approval()->isEnabled());
    api.release();
    EXPECT_EQ(view.approveButton()->text(), u"Approve && set budget to ₹750"_s);
    EXPECT_FALSE(view.approveButton()->isEnabled());
    EXPECT_FALSE(view.approval()->isEnabled());
    EXPECT_TRUE(view.cancelButton()->isEnabled());
    EXPECT_TRUE(view.failureLine()->isVisibleTo(&view));
}

TEST(ChangeResultViewTest, UndoOnlyForAConfirmedChangeWithAnUndo)
{
    auto change = preview();
    change.status = u"succeeded"_s;
    EXPECT_TRUE(ChangeResultView(change, [] {}).undoButton());
    EXPECT_FALSE(ChangeResultView(change, nullptr).undoButton());
    change.status = u"outcome_unknown"_s;
    EXPECT_FALSE(ChangeResultView(change, [] {}).undoButton());
}

TEST(CampaignChangesViewTest, OffersTheActionsThatFitTheLiveState)
{
    struct Case
    {
        const char *status;
        bool budget;
        bool pause, resume, change;
    };
    for (const Case &c : {Case{"ACTIVE", true, true, false, true}, Case{"PAUSED", false, false, true, false},
                          Case{"active", false, false, false, false}, Case{nullptr, false, false, false, false}}) {
        FakeAPI api;
        api.answer(CampaignChangeModel::targetPath, target(c.status, c.budget));
        auto *model = new CampaignChangeModel(api, u"b1"_s, u"12345"_s, [] {});
        CampaignChangesPanel panel(model);
        EXPECT_EQ(panel.view()->liveText(), u"Checking Meta…"_s);
        panel.show();
        EXPECT_EQ(api.requests.size(), 1);
        EXPECT_EQ(bool(panel.view()->button(u"Pause campaign"_s)), c.pause);
        EXPECT_EQ(bool(panel.view()->button(u"Turn on campaign"_s)), c.resume);
        EXPECT_EQ(bool(panel.view()->button(u"Change budget"_s)), c.change);
        panel.hide();
        panel.show();
        EXPECT_EQ(api.requests.size(), 1);
    }
}

TEST(CampaignChangesViewTest, TheBudgetFormAndTheReviewCard)
{
    FakeAPI api;
    api.answer(CampaignChangeModel::targetPath, target("ACTIVE", true));
    auto *model = new CampaignChangeModel(api, u"b1"_s, u"12345"_s, [] {});
    CampaignChangesPanel panel(model);
    panel.show();
    EXPECT_EQ(panel.view()->liveText(), u"Running · $500 daily budget"_s);
    panel.view()->button(u"Change budget"_s)->click();
    ASSERT_TRUE(panel.view()->amountField());
    EXPECT_EQ(panel.view()->amountField()->text(), u"500"_s);
    EXPECT_FALSE(panel.view()->button(u"Change budget"_s));

    AmountField *field = panel.view()->amountField();
    field->clear();
    field->insert(u"0"_s);
    EXPECT_EQ(panel.view()->amountField(), field);
    EXPECT_FALSE(panel.view()->button(u"Review change"_s)->isEnabled());
    Q_EMIT field->submitted();
    EXPECT_EQ(api.requests.size(), 1);

    field->insert(u"7"_s);
    EXPECT_TRUE(panel.view()->button(u"Review change"_s)->isEnabled());
    api.answer(CampaignChangeModel::previewPath, changesFixture(u"preview.json"_s));
    panel.view()->button(u"Review change"_s)->click();
    ASSERT_TRUE(model->review());
    EXPECT_FALSE(panel.view()->button(u"Pause campaign"_s));
    EXPECT_FALSE(panel.view()->amountField());
    EXPECT_EQ(reviewCards(panel.view()), 1);
}

TEST(ChangeLogViewTest, RowsDividersAndUndo)
{
    HeldChangesAPI api;
    ManualClock clock;
    AdChangesStore store(api, clock);
    ChangeLogView view(&store);
    EXPECT_TRUE(shows(&view, u"Loading changes…"_s));

    api.answer(AdChangesStore::logPath, logOf(""));
    runTask(store.open(u"b1"_s, true, false));
    EXPECT_TRUE(shows(&view, AdChanges::emptyLog()));
    EXPECT_EQ(view.dividerCount(), 0);

    const QByteArray unnamed = R"({"id":"9","source":"you","action":"PAUSE","object_type":"campaign",)"
                               R"("status":"failed","undone":false,"can_undo":false})";
    api.answer(AdChangesStore::logPath,
               logOf(logEntry(u"7"_s, u"you"_s) + "," + logEntry(u"7"_s, u"assistant"_s) + "," + unnamed));
    runTask(store.reload());
    EXPECT_EQ(view.dividerCount(), 2);
    EXPECT_TRUE(shows(&view, u"Pause a campaign"_s));
    EXPECT_TRUE(view.undoButton(u"you:7"_s));
    EXPECT_TRUE(view.undoButton(u"assistant:7"_s));
    EXPECT_FALSE(view.undoButton(u"you:9"_s));

    api.answer(AdChangesStore::undoPath, changesFixture(u"preview.json"_s));
    api.hold = true;
    view.undoButton(u"you:7"_s)->click();
    EXPECT_FALSE(view.undoButton(u"you:7"_s)->isEnabled());
    api.release();
    EXPECT_FALSE(view.undoButton(u"you:7"_s));
    EXPECT_TRUE(view.undoButton(u"assistant:7"_s));
    EXPECT_EQ(reviewCards(&view), 1);

    api.fail(AdChangesStore::logPath, std::make_exception_ptr(AdChanges::Incomplete()));
    runTask(store.reload());
    EXPECT_TRUE(shows(&view, AdChanges::Incomplete().description()));
    EXPECT_EQ(view.dividerCount(), 2);
}
