/*
 * Drives a single change's review, a campaign's change editor and the change log's store against a
 * fake backend, checking both the state they show and the requests they send. A preview becomes a
 * review, the ticked review is applied, and the outcome leads to a fresh read of the target or the
 * log. Held requests let a second call, a newer read or a deleted model overlap one in flight;
 * request counts then show which calls were dropped.
 */
#include "changes/AdChangesStore.h"
#include "changes/CampaignChangeModel.h"
#include "changes/ChangeReviewModel.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include "AdChangesFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

namespace {

const QString changeID = u"chg_0123456789abcdef"_s;
// The two paths and the hash below match the change in preview.json, so they must be changed
// together with that fixture.
const QString applyPath = u"/connect/changes/chg_0123456789abcdef/apply"_s;
const QString cancelPath = u"/connect/changes/chg_0123456789abcdef/cancel"_s;
const QString hash = u"0f1e2d3c4b5a69780f1e2d3c4b5a69780f1e2d3c4b5a69780f1e2d3c4b5a6978"_s;

QByteArray succeeded()
{
    return previewWith({{u"status"_s, u"succeeded"_s}});
}

int sent(const FakeAPI &api, const QString &path)
{
    int count = 0;
    for (const auto &request : api.requests)
        count += request.path == path ? 1 : 0;
    return count;
}

std::exception_ptr refusal(int status, const QString &code)
{
    return std::make_exception_ptr(WriteRefusal(status, code, std::nullopt));
}

struct ReviewProbe
{
    std::optional<AdChanges::Change> finished;
    int cancelled = 0;
};

std::unique_ptr<ChangeReviewModel> review(APIWriting &api, ReviewProbe &probe)
{
    auto model = std::make_unique<ChangeReviewModel>(*AdChanges::change(changesFixture(u"preview.json"_s)), api);
    // The lambdas keep a reference to probe, so the tests declare it before the model and it
    // outlives these connections.
    QObject::connect(model.get(), &ChangeReviewModel::applied,
                     [&probe](const AdChanges::Change &change) { probe.finished = change; });
    QObject::connect(model.get(), &ChangeReviewModel::cancelled, [&probe] { ++probe.cancelled; });
    return model;
}

} // namespace

TEST(ChangeReviewModelTest, AppliesOnceAndOnlyWhenTicked)
{
    FakeAPI api;
    api.answer(applyPath, succeeded());
    ReviewProbe probe;
    auto model = review(api, probe);
    runTask(model->apply());
    EXPECT_TRUE(api.requests.isEmpty());

    model->setConfirmed(true);
    // Holding keeps the first apply in flight. QCoro tasks start at once, so the model is already
    // busy when the second apply and the cancel arrive, and both are dropped rather than queued.
    api.holdAll();
    auto first = model->apply();
    auto second = model->apply();
    EXPECT_TRUE(model->busy());
    runTask(model->cancel());
    api.releaseAll();
    runTask(std::move(first));
    runTask(std::move(second));
    ASSERT_EQ(api.requests.size(), 1);
    EXPECT_EQ(api.requests[0].body,
              (u"{\"confirmed_target_id\":\"120210000000001\",\"content_hash\":\""_s + hash + u"\"}"_s).toUtf8());
    ASSERT_TRUE(probe.finished);
    EXPECT_EQ(probe.finished->status, u"succeeded"_s);
    EXPECT_EQ(probe.cancelled, 0);
    EXPECT_EQ(model->accountLine(), u"Ad account: Main account (act_1234567)"_s);
}

TEST(ChangeReviewModelTest, AnAnswerForAnotherChangeFailsAndOnlyCancelRemains)
{
    FakeAPI api;
    // The reply is a well-formed change with another id, so it decodes but does not confirm the
    // change under review.
    api.answer(applyPath, previewWith({{u"id"_s, u"chg_ffffffffffffffff"_s}}));
    ReviewProbe probe;
    auto model = review(api, probe);
    model->setConfirmed(true);
    runTask(model->apply());
    EXPECT_FALSE(probe.finished);
    EXPECT_EQ(model->failure(), u"Kivo Ads returned an incomplete response. No outcome could be verified. Check it in "
                                "Meta Ads Manager before trying again."_s);
    // After a failed attempt a retry sends nothing, since the first may have taken effect. Cancel
    // then closes the review, also without a request.
    runTask(model->apply());
    runTask(model->cancel());
    EXPECT_EQ(api.requests.size(), 1);
    EXPECT_EQ(probe.cancelled, 1);
}

TEST(ChangeReviewModelTest, CancelWithdrawsThePreviewEvenWhenThatFails)
{
    FakeAPI api;
    // No tick is needed to cancel. The request fails here, yet cancelled is still emitted and busy
    // ends, so the user can leave the review.
    api.fail(cancelPath, std::make_exception_ptr(SessionError::unconfirmed()));
    ReviewProbe probe;
    auto model = review(api, probe);
    runTask(model->cancel());
    ASSERT_EQ(api.requests.size(), 1);
    EXPECT_EQ(api.requests[0].body, (u"{\"content_hash\":\""_s + hash + u"\"}"_s).toUtf8());
    EXPECT_EQ(probe.cancelled, 1);
    EXPECT_FALSE(model->busy());
}

TEST(CampaignChangeModelTest, ReadsTheCampaignAndOffersTheAccountWhenAsked)
{
    FakeAPI api;
    // This refusal makes the model read the accounts as a second step, so load() sends two
    // requests: the target, then the accounts.
    api.fail(CampaignChangeModel::targetPath, refusal(409, u"one_explicit_meta_account_required"_s));
    api.answer(CampaignChangeModel::accountsPath, R"({"data":{"selected_account_ids":["act_12345"]}})");
    ChangeReviews reviews(api);
    CampaignChangeModel model(reviews, u"b1"_s, u"12345"_s);
    runTask(model.load());
    EXPECT_FALSE(model.target());
    // The answer names the account by id alone, so the id fills both parts of the choice.
    EXPECT_EQ(model.accountChoice(), (AdChanges::AccountChoice{u"act_12345"_s, u"act_12345"_s}));
    EXPECT_EQ(model.targetProblem(), AdChanges::accountNeededText());
    EXPECT_EQ(api.requests[0].query,
              (QueryItems{{u"brand_id"_s, u"b1"_s}, {u"object_type"_s, u"campaign"_s}, {u"object_id"_s, u"12345"_s}}));

    // useAccount() posts the choice and then reads the target again; after the two requests of
    // load(), the post is requests[2]. The target's new answer replaces the refusal, or that
    // second read would fail as well.
    api.answer(CampaignChangeModel::selectPath, "{}");
    api.answer(CampaignChangeModel::targetPath, R"({"data":{"target_id":"12345","name":"S","status":"ACTIVE"}})");
    runTask(model.useAccount());
    EXPECT_EQ(api.requests[2].body, QByteArray(R"({"account_ids":["act_12345"]})"));
    EXPECT_EQ(model.target()->status, u"ACTIVE"_s);
    EXPECT_FALSE(model.accountChoice());
    EXPECT_FALSE(model.targetProblem());
    EXPECT_FALSE(model.busy());

    // Without a readable account list there is no account to offer, so the text falls back to the
    // general one for this refusal code.
    api.fail(CampaignChangeModel::targetPath, refusal(409, u"one_explicit_meta_account_required"_s));
    api.fail(CampaignChangeModel::accountsPath, std::make_exception_ptr(SessionError::http(500)));
    runTask(model.load());
    EXPECT_FALSE(model.accountChoice());
    EXPECT_EQ(model.targetProblem(), AdChanges::conflicts().value(u"one_explicit_meta_account_required"_s));
}

TEST(CampaignChangeModelTest, AmountValue)
{
    FakeAPI api;
    ChangeReviews reviews(api);
    CampaignChangeModel model(reviews, u"b1"_s, u"12345"_s);
    // Outer spaces and tabs are dropped, but a trailing line break is not. The rest must be a
    // finite number above zero, so group separators, inner spaces, inf and nan give no value,
    // while 1e3 reads as 1000.
    const QList<std::pair<QString, std::optional<double>>> cases = {
        {u"  12.5\t"_s, 12.5},      {u""_s, std::nullopt},     {u"0"_s, std::nullopt},   {u"-3"_s, std::nullopt},
        {u"1,000"_s, std::nullopt}, {u"12 5"_s, std::nullopt}, {u"abc"_s, std::nullopt}, {u"inf"_s, std::nullopt},
        {u"nan"_s, std::nullopt},   {u"12\n"_s, std::nullopt}, {u"1e3"_s, 1000.0}};
    for (const auto &[text, value] : cases) {
        model.setAmount(text);
        EXPECT_EQ(model.amountValue(), value) << text.toStdString();
    }
    model.setAmount(u"1,000"_s);
    runTask(model.reviewBudget());
    EXPECT_TRUE(api.requests.isEmpty());
}

TEST(CampaignChangeModelTest, PreviewApplyReadBackAndUndo)
{
    FakeAPI api;
    api.answer(
        CampaignChangeModel::targetPath,
        R"({"data":{"target_id":"12345","name":"S","status":"ACTIVE","budget":500,"budget_field":"daily_budget"}})");
    // What the change log hears of the model's applies.
    int logChanged = 0;
    ChangeReviews reviews(api);
    CampaignChangeModel model(reviews, u"b1"_s, u"12345"_s);
    QObject::connect(&reviews, &ChangeReviews::applied, [&logChanged] { ++logChanged; });
    QObject::connect(&reviews, &ChangeReviews::unconfirmed, [&logChanged] { ++logChanged; });
    runTask(model.load());
    runTask(model.preview(AdChanges::Action::budget));
    EXPECT_EQ(sent(api, CampaignChangeModel::previewPath), 0);

    model.startEditing();
    EXPECT_TRUE(model.editing());
    EXPECT_EQ(model.amount(), u"500"_s);
    model.setAmount(u"750"_s);
    // A reply that is no change reports a failure and leaves the editor open with the amount of
    // 750, which the next attempt sends.
    api.answer(CampaignChangeModel::previewPath, u"not a change"_s.toUtf8());
    runTask(model.reviewBudget());
    EXPECT_EQ(model.failure(), AdChanges::Incomplete().description());
    EXPECT_TRUE(model.editing());

    api.answer(CampaignChangeModel::previewPath, changesFixture(u"preview.json"_s));
    api.holdAll();
    // The pause is asked for while the budget preview is in flight and is dropped. The count of 2
    // is the failed preview plus this one, and the last body, a BUDGET, shows which call went out.
    auto first = model.reviewBudget();
    auto second = model.preview(AdChanges::Action::pause);
    api.releaseAll();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(sent(api, CampaignChangeModel::previewPath), 2);
    EXPECT_EQ(
        api.requests.last().body,
        QByteArray(R"({"action":"BUDGET","amount":750,"brand_id":"b1","object_id":"12345","object_type":"campaign"})"));
    ASSERT_TRUE(model.review());
    EXPECT_FALSE(model.editing());
    EXPECT_FALSE(model.failure());
    runTask(model.preview(AdChanges::Action::pause));
    EXPECT_EQ(sent(api, CampaignChangeModel::previewPath), 2);

    api.answer(applyPath, succeeded());
    model.review()->setConfirmed(true);
    // Applying replaces the review by its result and reads the target a second time, after the
    // read in load(). A pointer to the review must not be kept across this call.
    runTask(model.review()->apply());
    EXPECT_FALSE(model.review());
    EXPECT_EQ(model.result()->status, u"succeeded"_s);
    EXPECT_TRUE(model.canUndoResult());
    EXPECT_EQ(logChanged, 1);
    EXPECT_EQ(sent(api, CampaignChangeModel::targetPath), 2);

    api.fail(CampaignChangeModel::undoPath, refusal(409, u"undo_window_passed"_s));
    // A refused undo drops the result along with its undo offer, and the refusal code picks the
    // text. With no result left, the second call sends nothing.
    runTask(model.undoResult());
    EXPECT_EQ(api.requests.last().body, QByteArray(R"({"brand_id":"b1","id":"chg_0123456789abcdef","source":"you"})"));
    EXPECT_FALSE(model.result());
    EXPECT_EQ(model.failure(), u"Undo is available for 7 days. Make a new change instead."_s);
    runTask(model.undoResult());
    EXPECT_EQ(sent(api, CampaignChangeModel::undoPath), 1);
}

class AdChangesStoreTest : public ::testing::Test
{
protected:
    // The store uses api and clock, so they are declared first: members are built in this order
    // and destroyed in reverse.
    FakeAPI api;
    ManualClock clock;
    AdChangesStore store{api, nullptr, clock};

    int logReads() const { return sent(api, AdChangesStore::logPath); }
};

TEST_F(AdChangesStoreTest, OpensReadsAndKeepsTheLogFresh)
{
    QByteArray entries;
    // Eleven entries arrive, one more than the ten the store keeps.
    for (int i = 0; i < 11; ++i)
        entries += (i ? "," : "") + logEntry(QString::number(i));
    api.answer(AdChangesStore::logPath, logOf(entries));
    runTask(store.open(u"b1"_s, true, false));
    EXPECT_EQ(store.entries()->size(), 10);
    EXPECT_EQ(api.requests[0].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));

    // A log younger than 120 seconds is not read again: at 119 the count stays 1, at 119 + 1 = 120
    // it becomes 2. A true third argument forces a read at any age.
    clock.advance(std::chrono::seconds(119));
    runTask(store.open(u"b1"_s, true, false));
    EXPECT_EQ(logReads(), 1);
    clock.advance(std::chrono::seconds(1));
    runTask(store.open(u"b1"_s, true, false));
    EXPECT_EQ(logReads(), 2);
    runTask(store.open(u"b1"_s, true, true));
    EXPECT_EQ(logReads(), 3);

    // Turning a JSON false into 0 makes the entry undecodable. The reload reports that, and the
    // ten entries of the last good read stay.
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"1"_s).replace("false", "0")));
    runTask(store.reload());
    EXPECT_EQ(store.problem(), AdChanges::Incomplete().description());
    EXPECT_EQ(store.entries()->size(), 10);

    // Opening with the flag off clears the entries and the problem, even for the same brand.
    runTask(store.open(u"b1"_s, false, false));
    EXPECT_FALSE(store.entries());
    EXPECT_FALSE(store.problem());
    runTask(store.open(u"b2"_s, false, false));
    EXPECT_EQ(store.brandID(), u"b2"_s);
    EXPECT_FALSE(store.updatedAt());
}

TEST_F(AdChangesStoreTest, AnswersForAFormerBusinessAreDropped)
{
    api.fail(AdChangesStore::logPath, std::make_exception_ptr(SessionError::http(503)));
    api.holdAll();
    // The read for b1 is in flight when the store moves to b2. Opening b2 with the flag off waits
    // for no answer, so it can finish while requests are held.
    auto reading = store.open(u"b1"_s, true, false);
    runTask(store.open(u"b2"_s, false, false));
    api.releaseAll();
    runTask(std::move(reading));
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(store.brandID(), u"b2"_s);
}

TEST_F(AdChangesStoreTest, TheLatestLogReadWins)
{
    api.answer(AdChangesStore::logPath, logOf(""));
    runTask(store.open(u"b1"_s, true, false));
    api.holdAll();
    // Two reads overlap. A held request takes its answer when released, so changing the prepared
    // answer between releases gives each read its own.
    auto older = store.reload();
    auto newer = store.reload();
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"2"_s) + "," + logEntry(u"1"_s)));
    api.releaseNewest();
    runTask(std::move(newer));
    ASSERT_EQ(store.entries()->size(), 2);

    // The older read answers last, with the log as it was, or fails.
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"1"_s)));
    api.releaseAll();
    runTask(std::move(older));
    // The two entries of the newer read stay, although the older one came back later with just
    // one.
    EXPECT_EQ(store.entries()->size(), 2);

    api.holdAll();
    older = store.reload();
    newer = store.reload();
    // The newer read brings the one-entry log, then the older one fails, and its error is dropped
    // too.
    api.releaseNewest();
    runTask(std::move(newer));
    api.fail(AdChangesStore::logPath, std::make_exception_ptr(SessionError::http(503)));
    api.releaseAll();
    runTask(std::move(older));
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(store.entries()->size(), 1);
}

TEST_F(AdChangesStoreTest, UndoFromTheLog)
{
    // Entries are keyed by source and id, as in "you:7" and "assistant:7", because two sources can
    // share an id. The third entry is marked as not undoable.
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"7"_s, u"you"_s) + "," + logEntry(u"7"_s, u"assistant"_s) + ","
                                              + logEntry(u"8"_s, u"you"_s, false)));
    runTask(store.open(u"b1"_s, true, false));
    // A copy, because reloads replace the store's list while these entries are still used below.
    const auto entries = *store.entries();

    runTask(store.undo(entries[2]));
    EXPECT_EQ(sent(api, AdChangesStore::undoPath), 0);

    api.answer(AdChangesStore::undoPath, "{}");
    runTask(store.undo(entries[1]));
    EXPECT_EQ(store.failures().value(u"assistant:7"_s), AdChanges::Incomplete().description());
    EXPECT_FALSE(store.review(u"assistant:7"_s));

    api.answer(AdChangesStore::undoPath, changesFixture(u"preview.json"_s));
    api.holdAll();
    auto first = store.undo(entries[0]);
    EXPECT_TRUE(store.undoing().contains(u"you:7"_s));
    auto second = store.undo(entries[0]);
    api.releaseAll();
    runTask(std::move(first));
    runTask(std::move(second));
    EXPECT_EQ(sent(api, AdChangesStore::undoPath), 2);
    EXPECT_EQ(api.requests.last().body, QByteArray(R"({"brand_id":"b1","id":"7","source":"you"})"));
    ASSERT_TRUE(store.review(u"you:7"_s));
    EXPECT_FALSE(store.review(u"assistant:7"_s));
    // An open review blocks another undo of its entry. Cancelling it below frees the entry again,
    // and that undo is the third request.
    runTask(store.undo(entries[0]));
    EXPECT_EQ(sent(api, AdChangesStore::undoPath), 2);

    runTask(store.review(u"you:7"_s)->cancel());
    EXPECT_FALSE(store.review(u"you:7"_s));
    runTask(store.undo(entries[0]));
    ASSERT_TRUE(store.review(u"you:7"_s));

    api.answer(applyPath, succeeded());
    const int readsBefore = logReads();
    store.review(u"you:7"_s)->setConfirmed(true);
    runTask(store.review(u"you:7"_s)->apply());
    EXPECT_FALSE(store.review(u"you:7"_s));
    EXPECT_EQ(store.results().value(u"you:7"_s).status, u"succeeded"_s);
    EXPECT_EQ(logReads(), readsBefore + 1);
    // The log just read still marks entry 7 as undoable, but an undo that has a result is not sent
    // again, so the count stays 3.
    runTask(store.undo(entries[0]));
    EXPECT_EQ(sent(api, AdChangesStore::undoPath), 3);
}

TEST_F(AdChangesStoreTest, AChangeInACampaignReloadsTheLogOnce)
{
    api.answer(AdChangesStore::logPath, logOf(""));
    runTask(store.open(u"b1"_s, true, false));
    // campaign() hands ownership to the caller, so the model is kept in a unique_ptr here.
    std::unique_ptr<CampaignChangeModel> model(store.campaign(u"12345"_s, u"b1"_s));
    api.answer(CampaignChangeModel::previewPath, changesFixture(u"preview.json"_s));
    runTask(model->preview(AdChanges::Action::pause));
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"1"_s)));
    api.answer(applyPath, succeeded());
    api.answer(CampaignChangeModel::targetPath, R"({"data":{"target_id":"12345","name":"S"}})");
    const int readsBefore = logReads();
    model->review()->setConfirmed(true);
    runTask(model->review()->apply());
    EXPECT_EQ(logReads(), readsBefore + 1);
    EXPECT_EQ(store.entries()->size(), 1);
}

TEST_F(AdChangesStoreTest, AnApplyThatEndsAfterTheSheetClosedStillReloadsTheLog)
{
    api.answer(AdChangesStore::logPath, logOf(""));
    runTask(store.open(u"b1"_s, true, false));
    auto *model = store.campaign(u"12345"_s, u"b1"_s);
    api.answer(CampaignChangeModel::previewPath, changesFixture(u"preview.json"_s));
    runTask(model->preview(AdChanges::Action::pause));
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"1"_s)));
    api.answer(applyPath, succeeded());
    model->review()->setConfirmed(true);
    api.holdAll();
    auto applying = model->review()->apply();
    const int readsBefore = logReads();
    delete model; // "Done" while the apply runs
    api.releaseAll();
    // The task outlives the model that owned the review, so the outcome must reach the store
    // without that model, or the log would miss the change.
    runTask(std::move(applying));
    EXPECT_EQ(logReads(), readsBefore + 1);
    ASSERT_TRUE(store.entries());
    EXPECT_EQ(store.entries()->size(), 1);
}

TEST_F(AdChangesStoreTest, AnApplyThatFailsOrGoesUnansweredReloadsTheLogToo)
{
    // The null exception marks the case where the apply is answered, but with an object that is no
    // change.
    const QList<std::pair<const char *, std::exception_ptr>> outcomes = {
        {"refused", refusal(409, u"target_changed"_s)},
        {"timed out", std::make_exception_ptr(URLError(URLError::Code::timedOut))},
        {"incomplete answer", nullptr},
    };
    api.answer(AdChangesStore::logPath, logOf(""));
    runTask(store.open(u"b1"_s, true, false));
    // Each pass serves a log of one entry with the next id, 1, 2, 3, so the id found at the end
    // proves the log was read in that pass.
    int logLength = 0;
    for (const auto &[name, error] : outcomes) {
        SCOPED_TRACE(name);
        auto *model = store.campaign(u"12345"_s, u"b1"_s);
        api.answer(CampaignChangeModel::previewPath, changesFixture(u"preview.json"_s));
        runTask(model->preview(AdChanges::Action::pause));
        ASSERT_TRUE(model->review());
        // The backend may have logged the attempt whatever the client heard.
        api.answer(AdChangesStore::logPath, logOf(logEntry(QString::number(++logLength))));
        if (error)
            api.fail(applyPath, error);
        else
            api.answer(applyPath, "{}");
        model->review()->setConfirmed(true);
        api.holdAll();
        auto applying = model->review()->apply();
        const int readsBefore = logReads();
        delete model; // "Done" while the apply runs
        api.releaseAll();
        runTask(std::move(applying));
        EXPECT_EQ(logReads(), readsBefore + 1);
        ASSERT_TRUE(store.entries());
        EXPECT_EQ(store.entries()->first().id, QString::number(logLength));
    }

    // An undo applied from the log itself, its sheet still open.
    const AdChanges::Entry entry = store.entries()->first();
    api.answer(AdChangesStore::undoPath, changesFixture(u"preview.json"_s));
    runTask(store.undo(entry));
    ASSERT_TRUE(store.review(entry.key()));
    api.fail(applyPath, std::make_exception_ptr(URLError(URLError::Code::timedOut)));
    const int readsBefore = logReads();
    store.review(entry.key())->setConfirmed(true);
    runTask(store.review(entry.key())->apply());
    EXPECT_EQ(logReads(), readsBefore + 1);
    EXPECT_TRUE(store.review(entry.key())->failure());
}
