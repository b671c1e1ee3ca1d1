// A campaign that carries a budget of its own offers "Change budget" in its sheet's panel;
// against the stand-in the change goes through review and apply, is read back, and shows
// in the campaign rows, the panel and the change log.
#include "ads/AdsScreenData.h"
#include "changes/AdChangesStore.h"
#include "changes/CampaignChangeModel.h"
#include "changes/ui/AdChangeViews.h"
#include "kit/StateLog.h"
#include "kit/ui/AmountField.h"
#include "kit/ui/ConfirmBox.h"
#include "kit/ui/ThemeScope.h"
#include "session/ScreenStore.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/StandInAPI.h"
#include "support/WaitUntil.h"

#include "StandInService.h"

#include <QCheckBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

namespace {

// What the panel shows now: a rebuilt panel may still hold the widgets it replaced.
template<typename Widget>
Widget *shown(QWidget *root)
{
    // Visibility is judged relative to root, so this works whether or not root itself is on
    // screen. The first match wins, and null means there is none yet, which lets callers poll with
    // it.
    for (auto *one : root->findChildren<Widget *>()) {
        if (one->isVisibleTo(root))
            return one;
    }
    return nullptr;
}

} // namespace

TEST(ChangeBudgetTest, ABudgetIsOfferedReviewedAppliedAndReadBackEverywhere)
{
    ThemeScope theme;
    const auto service = startStandIn();
    ASSERT_TRUE(service);
    StandInAPI api(*service, "asha.rao@example.com");
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    const QString brand = u"brand_saffron"_s;
    const QString festive = u"120208765432100011"_s;

    // The StateLog is created once, with the lambda, so every load of these rows shares it.
    ScreenStore<AdsScreenData> rows(
        api,
        [states = std::make_shared<StateLog>()](APIReading &reader, QString brandID, int days) {
            return AdsScreenData::fetch(reader, std::move(brandID), days, *states);
        },
        clock);
    runTask(rows.load(brand, 7));
    // Looks the row up anew and returns a copy, so each check sees the rows as they are at that
    // moment.
    const auto row = [&]() -> std::optional<AdRow> {
        if (rows.snapshot()) {
            for (const AdRow &one : rows.snapshot()->view.rows) {
                if (one.id == festive)
                    return one;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(row());
    EXPECT_EQ(row()->dailyBudget, 1200);

    // The store gets the rows as well, which is how an applied budget reaches them without a load.
    // They are declared first and so outlive it.
    AdChangesStore store(api, &rows, clock);
    runTask(store.open(brand, true, true));
    // The panel hands its model out through flow, and the test casts it back further down.
    std::shared_ptr<QObject> flow;
    const std::unique_ptr<QWidget> panel(adChangeViews(store).campaignPanel(*row(), flow));
    ASSERT_TRUE(panel);
    panel->show();
    // Searched by text on each call, because the panel replaces its buttons as the flow moves on.
    const auto button = [&panel](const QString &text) -> QPushButton * {
        for (auto *one : panel->findChildren<QPushButton *>()) {
            if (one->isVisibleTo(panel.get()) && one->text() == text)
                return one;
        }
        return nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return button(u"Change budget"_s) != nullptr; }));
    button(u"Change budget"_s)->click();
    AmountField *amount = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (amount = shown<AmountField>(panel.get())) != nullptr; }));
    EXPECT_EQ(amount->text(), u"1200"_s);
    amount->setText(u"1500"_s);
    // Raised by hand, since text set from code does not count as typing and the model would keep
    // 1200.
    Q_EMIT amount->textEdited(amount->text());
    ASSERT_TRUE(button(u"Review change"_s));
    button(u"Review change"_s)->click();

    // The review: its box ticked, then its approval.
    ConfirmBox *approval = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (approval = shown<ConfirmBox>(panel.get())) != nullptr; }));
    approval->checkBox()->click();
    // In a Qt button text "&&" stands for one literal ampersand; a single one would mark a
    // shortcut key.
    const QString approve = u"Approve && set budget to ₹1,500"_s;
    ASSERT_TRUE(button(approve) && button(approve)->isEnabled());
    button(approve)->click();

    const auto model = std::dynamic_pointer_cast<CampaignChangeModel>(flow);
    ASSERT_TRUE(model);
    // The result alone is not enough to wait for: the target must also have been read back, which
    // is over when checking() is false.
    ASSERT_TRUE(waitUntil([&] { return model->result() && model->target() && !model->checking(); }));
    EXPECT_EQ(model->result()->status, u"succeeded"_s);
    EXPECT_EQ(model->target()->budget, 1500) << "read back from the service";
    // No load has run since the apply, so 1500 can only have come from the read-back. The load at
    // the end then confirms it from the service.
    EXPECT_EQ(row()->dailyBudget, 1500) << "the rows hold the read-back";
    ASSERT_TRUE(waitUntil([&] { return store.entries() && !store.entries()->isEmpty(); }));
    // A reference into the store's list, so it must not be used after anything that could reload
    // the log.
    const AdChanges::Entry &logged = store.entries()->first();
    EXPECT_EQ(logged.id, model->result()->id);
    EXPECT_EQ(logged.action, AdChanges::Action::budget);
    EXPECT_EQ(logged.after, (AdChanges::Budget{AdChanges::Budget::Kind::daily, 1500}));

    runTask(rows.load(brand, 7));
    EXPECT_EQ(row()->dailyBudget, 1500) << "and read anew";
}
