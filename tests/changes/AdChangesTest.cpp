/*
 * Checks how AdChanges decodes server answers, words failures and changes for the user, and writes
 * a confirmed budget back into the table's rows. The decoding tests feed it fixture bytes or
 * literal JSON and expect either a value or nothing. The failure tests wrap errors in exception
 * pointers and compare whole sentences, and the wording tests start from plain values. No test
 * leaves state for another, so they can run in any order.
 */
#include "changes/AdChanges.h"

#include "ads/AdRow.h"
#include "session/SessionError.h"

#include "AdChangesFixtures.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

namespace {

// Stores the error under its deduced type E, so the code that receives the pointer can still tell
// a WriteRefusal from a SessionError or a URLError.
template<typename E>
std::exception_ptr err(E e)
{
    return std::make_exception_ptr(e);
}

// The message is the same throughout and appears in no expected sentence, so a comparison fails if
// the raw server text reaches the user. Without a code, the status alone has to decide the
// sentence.
WriteRefusal refusal(int status, std::optional<QString> code = std::nullopt)
{
    return WriteRefusal(status, std::move(code), u"server words"_s);
}

AdChanges::Budget daily(double amount)
{
    return {AdChanges::Budget::Kind::daily, amount};
}

} // namespace

TEST(AdChangesDecodeTest, ThePreviewFixtureDecodesCompletely)
{
    const auto change = AdChanges::change(changesFixture(u"preview.json"_s));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->id, u"chg_0123456789abcdef"_s);
    EXPECT_EQ(change->action, AdChanges::Action::budget);
    EXPECT_EQ(change->status, u"previewed"_s);
    EXPECT_EQ(change->before, daily(500));
    EXPECT_EQ(change->after, daily(750));
    // An outcome code may stand without a reason; the two are read separately.
    EXPECT_EQ(change->outcomeCode, u"meta_rejected"_s);
    EXPECT_EQ(change->outcomeReason, std::nullopt);
    EXPECT_EQ(change->account, u"Main account (act_1234567)"_s);
}

TEST(AdChangesDecodeTest, APreviewMissingAnythingRequiredGivesNothing)
{
    // Each object spoils one member of a preview that otherwise decodes, so a failure points at
    // that member. DUPLICATE is refused here although the log accepts it, and action names are
    // case-sensitive. The first hash has 64 digits but in upper case, the second is lower case but
    // has only 63.
    const QList<QJsonObject> broken = {
        {{u"action"_s, u"DUPLICATE"_s}},
        {{u"action"_s, u"pause"_s}},
        {{u"status"_s, u"   "_s}},
        {{u"content_hash"_s, u"0F1E2D3C4B5A69780F1E2D3C4B5A69780F1E2D3C4B5A69780F1E2D3C4B5A6978"_s}},
        {{u"content_hash"_s, u"0f1e2d3c4b5a69780f1e2d3c4b5a69780f1e2d3c4b5a69780f1e2d3c4b5a697"_s}},
        {{u"id"_s, u"short"_s}},
        {{u"target_id"_s, u"12a"_s}},
        {{u"before"_s, u"500"_s}},
        {{u"after"_s, QJsonValue()}},
        {{u"warning"_s, 3}},
    };
    for (const auto &change : broken)
        EXPECT_FALSE(AdChanges::change(previewWith(change))) << QJsonDocument(change).toJson().constData();
    EXPECT_FALSE(AdChanges::change("not json"));
}

TEST(AdChangesDecodeTest, BudgetsAreReadByTheirKey)
{
    // An empty object is a valid budget member that holds no budget, unlike the string "500",
    // which spoils the whole preview. In "after" the value comes from "amount" alone: the 1 and 2
    // are ignored, and with both keys present the daily one decides the kind, giving daily 500.
    const auto change = AdChanges::change(previewWith(
        {{u"before"_s, QJsonObject()},
         {u"after"_s, QJsonObject{{u"amount"_s, 500}, {u"lifetime_budget"_s, 1}, {u"daily_budget"_s, 2}}}}));
    ASSERT_TRUE(change);
    EXPECT_EQ(change->before, std::nullopt);
    EXPECT_EQ(change->after, daily(500));
    // A number written as a string is not converted, so there is no budget even though the kind is
    // known.
    EXPECT_EQ(AdChanges::Budget::read(QJsonObject{{u"amount"_s, u"500"_s}, {u"daily_budget"_s, 1}}), std::nullopt);
    // The key's presence decides the kind, not its value: a null lifetime_budget still makes this
    // a lifetime budget of 9.
    EXPECT_EQ(AdChanges::Budget::read(QJsonObject{{u"amount"_s, 9}, {u"lifetime_budget"_s, QJsonValue()}}),
              (AdChanges::Budget{AdChanges::Budget::Kind::lifetime, 9}));
}

TEST(AdChangesDecodeTest, OneBadLogEntryHidesTheLog)
{
    // An empty list is a valid log with nothing in it, while a missing list means the answer could
    // not be read. Callers have to keep the two apart.
    EXPECT_EQ(AdChanges::log(R"({"data":{"changes":[]}})"), QList<AdChanges::Entry>());
    EXPECT_FALSE(AdChanges::log(R"({"data":{}})"));
    // The number 0 is not accepted for false. Two good entries come before this one, yet the
    // result is nothing at all, not a shortened log.
    const QByteArray bad = logEntry(u"3"_s).replace("\"undone\":false", "\"undone\":0");
    EXPECT_FALSE(AdChanges::log(logOf(logEntry(u"1"_s) + "," + logEntry(u"2"_s) + "," + bad)));
    EXPECT_FALSE(AdChanges::log(logOf(logEntry(u"1"_s).replace("\"120210000000001\"", "12345"))));

    // A null target is allowed where a numeric one spoils the log. A created_id of the wrong type
    // is milder still: it is dropped and the entry stays.
    const auto nullTarget = AdChanges::log(logOf(logEntry(u"1"_s)
                                                     .replace("\"120210000000001\"", "null")
                                                     .replace("\"status\"", "\"created_id\":12345,\"status\"")));
    ASSERT_TRUE(nullTarget);
    EXPECT_EQ(nullTarget->first().targetID, std::nullopt);
    EXPECT_EQ(nullTarget->first().createdID, std::nullopt);

    const auto duplicate = AdChanges::log(logOf(logEntry(u"1"_s, u"assistant"_s).replace("PAUSE", "DUPLICATE")));
    ASSERT_TRUE(duplicate);
    EXPECT_EQ(duplicate->first().action, AdChanges::Action::duplicate);
    // The key joins source and id, so entries from different sources with the same id stay
    // distinct.
    EXPECT_EQ(duplicate->first().key(), u"assistant:1"_s);
}

TEST(AdChangesDecodeTest, TargetAndAccountChoice)
{
    // The empty name does not spoil the target, and the status loses its surrounding spaces.
    const auto target = AdChanges::target(
        R"({"data":{"target_id":"123","name":"","status":" PAUSED ","budget_field":"lifetime_budget","budget":10}})");
    ASSERT_TRUE(target);
    EXPECT_EQ(target->status, u"PAUSED"_s);
    EXPECT_EQ(target->budgetKind, AdChanges::Budget::Kind::lifetime);
    EXPECT_FALSE(AdChanges::target(R"({"data":{"target_id":"123"}})"));

    // The selected id is trimmed before it is matched. The first account with that id has no name,
    // so the id serves as the name; the later "Second" is not used.
    EXPECT_EQ(AdChanges::accountChoice(R"({"data":{"selected_account_ids":[" act_12345 "],
        "accounts":[{"id":"act_12345"},{"id":"act_12345","name":"Second"}]}})"),
              (AdChanges::AccountChoice{u"act_12345"_s, u"act_12345"_s}));
    // Here the name comes from "selected", trimmed, since the matching account has none.
    EXPECT_EQ(AdChanges::accountChoice(R"({"data":{"selected_account_ids":["act_12345"],
        "accounts":[{"id":"act_12345"}],"selected":{"id":"act_12345","name":" Shop "}}})"),
              (AdChanges::AccountChoice{u"act_12345"_s, u"Shop"_s}));
    // There is a choice only when exactly one account is selected. The next two fail for an id
    // with four digits, where five pass above, and for a list outside "data".
    EXPECT_FALSE(AdChanges::accountChoice(R"({"data":{"selected_account_ids":["act_12345","act_67890"]}})"));
    EXPECT_FALSE(AdChanges::accountChoice(R"({"data":{"selected_account_ids":["act_1234"]}})"));
    EXPECT_FALSE(AdChanges::accountChoice(R"({"selected_account_ids":["act_12345"]})"));
}

TEST(AdChangesDecodeTest, AccountLabelsAndOfferedRows)
{
    // The act_ prefix is added only where it is missing, and a name equal to the finished id is
    // not repeated in brackets. A bare prefix with no digits gives no label.
    EXPECT_EQ(AdChanges::accountLabel(u"act_123"_s, u"Shop"_s), u"Shop (act_123)"_s);
    EXPECT_EQ(AdChanges::accountLabel(u"123"_s, std::nullopt), u"act_123"_s);
    EXPECT_EQ(AdChanges::accountLabel(u"123"_s, u"act_123"_s), u"act_123"_s);
    EXPECT_EQ(AdChanges::accountLabel(u"act_"_s, std::nullopt), std::nullopt);
    EXPECT_EQ(AdChanges::accountLabel(std::nullopt, std::nullopt), std::nullopt);

    AdRow row;
    row.platform = AdRow::Platform::meta;
    // An id needs at least five characters, digits only. Thirty nines overflow a 64-bit integer,
    // so the id has to be checked as text and not by converting it.
    for (const auto &[id, offered] : QList<std::pair<QString, bool>>{
             {u"1234"_s, false}, {u"12345"_s, true}, {u"1234a5"_s, false}, {QString(30, u'9'), true}}) {
        row.id = id;
        EXPECT_EQ(AdChanges::offered(row), offered) << id.toStdString();
    }
    // The id just passed the same check for Meta, so only the platform can refuse it here.
    row.platform = AdRow::Platform::google;
    row.id = u"12345"_s;
    EXPECT_FALSE(AdChanges::offered(row));
}

TEST(AdChangesFailureTest, SentencesByErrorStatusAndCode)
{
    const QString conflict409 = u"This request changed or was already reviewed. Reload its status."_s;
    const QString unverified = u"Kivo Ads could not verify this request. Reload its status before trying again."_s;
    const QString noAnswer = u"Kivo Ads didn’t answer. Check your connection and try again."_s;
    // A known code picks its own sentence; otherwise the status decides. The prefix
    // "meta_rejected: " counts only with its space, so the case without it falls back to the 409
    // sentence. Server errors of 500 and 503 ask for a reload before another try, because the
    // request may have gone through, while a timeout or an unconfirmed answer points to the
    // connection.
    const QList<std::pair<std::exception_ptr, QString>> cases = {
        {err(refusal(409, u"budget_unchanged"_s)), u"That is already the budget on Meta."_s},
        {err(refusal(409)), conflict409},
        {err(refusal(403, u"owner_only"_s)),
         u"Only the owner of this business can do this, with an active connection."_s},
        {err(refusal(409, u"meta_rejected: Budget too low."_s)),
         u"Meta refused this: Budget too low. Nothing was changed."_s},
        {err(refusal(409, u"meta_rejected: "_s)), u"Meta refused this:  Nothing was changed."_s},
        {err(refusal(409, u"meta_rejected:"_s)), conflict409},
        {err(refusal(503)), unverified},
        {err(SessionError::http(500)), unverified},
        {err(SessionError::unconfirmed()), noAnswer},
        {err(SessionError::signedOut()), u"Sign in again to continue."_s},
        {err(SessionError::notReady()), SessionError::notReady().description()},
        {err(URLError(URLError::Code::timedOut)), noAnswer},
        {err(AdChanges::Incomplete()), u"Kivo Ads returned an incomplete response. No outcome could be verified."_s},
    };
    for (const auto &[error, sentence] : cases)
        EXPECT_EQ(AdChanges::failureText(error), sentence);
    // The cases above use only a few codes, so it is this size that notices an entry added or
    // lost. Change it together with the table.
    EXPECT_EQ(AdChanges::conflicts().size(), 29);
}

TEST(AdChangesFailureTest, AccountChoiceSentencesAndProblemCodes)
{
    // With status 400 a code that reads as a sentence is shown, with a full stop added. A bare
    // token such as bad_request gets the general sentence, and a 409 keeps its own even when the
    // code is readable.
    EXPECT_EQ(AdChanges::selectionFailureText(err(refusal(400, u"Pick one account first"_s))),
              u"Pick one account first."_s);
    EXPECT_EQ(AdChanges::selectionFailureText(err(refusal(400, u"bad_request"_s))),
              u"Kivo Ads could not verify this request. Reload its status before trying again."_s);
    EXPECT_EQ(AdChanges::selectionFailureText(err(refusal(409, u"Some sentence"_s))),
              u"This request changed or was already reviewed. Reload its status."_s);

    EXPECT_EQ(AdChanges::problemCode(err(refusal(409, u"too_many_changes_try_later"_s))),
              u"too_many_changes_try_later"_s);
    // What follows meta_rejected is free text, so the problem code falls back to the status and
    // leaves that text out.
    EXPECT_EQ(AdChanges::problemCode(err(refusal(409, u"meta_rejected: x"_s))), u"status 409"_s);
    EXPECT_EQ(AdChanges::problemCode(err(refusal(403))), u"status 403"_s);
    EXPECT_EQ(AdChanges::problemCode(err(SessionError::http(502))), u"status 502"_s);
    EXPECT_EQ(AdChanges::problemCode(err(AdChanges::Incomplete())), u"incomplete"_s);
    EXPECT_EQ(AdChanges::problemCode(err(SessionError::signedOut())), u"no answer"_s);
}

TEST(AdChangesWordingTest, BudgetChangeLinesAndPercentages)
{
    const auto line = [](std::optional<AdChanges::Budget> before, std::optional<AdChanges::Budget> after) {
        return AdChanges::words(AdChanges::Action::budget, AdChanges::Object::campaign, u"X"_s, u"USD"_s, before, after)
            .change;
    };
    // Percentages are rounded to whole numbers with halves going up: 1000 to 1005 is +0.5% and
    // reads +1%, while 1000 to 995 is -0.5% and reads 0% without a sign. Rounding halves away from
    // zero would give -1% there.
    EXPECT_EQ(line(daily(500), daily(750)), u"Daily budget: $500 → $750 (+50%)"_s);
    EXPECT_EQ(line(daily(750), daily(500)), u"Daily budget: $750 → $500 (-33%)"_s);
    EXPECT_EQ(line(daily(1000), daily(1005)), u"Daily budget: $1,000 → $1,005 (+1%)"_s);
    EXPECT_EQ(line(daily(1000), daily(995)), u"Daily budget: $1,000 → $995 (0%)"_s);
    // With either side unknown there is a question mark and no percentage. Decimals appear only
    // when the amount is not whole, hence $499.50 beside $500.
    EXPECT_EQ(line(std::nullopt, daily(499.5)), u"Daily budget: ? → $499.50"_s);
    EXPECT_EQ(line(daily(0), std::nullopt), u"Daily budget: $0 → ?"_s);
    // When the kinds differ, the new budget's kind names the line.
    EXPECT_EQ(line(daily(1), AdChanges::Budget{AdChanges::Budget::Kind::lifetime, 2}),
              u"Lifetime budget: $1 → $2 (+100%)"_s);
    // The rise would be about 1e302 percent, far beyond any integer type, so the percentage is
    // left out. The old amount is not zero, so it prints as $0.00 and not as $0.
    EXPECT_EQ(line(daily(1e-300), daily(1)), u"Daily budget: $0.00 → $1"_s);
}

TEST(AdChangesWordingTest, TitlesAndApprovalSentences)
{
    const auto pause = AdChanges::words(AdChanges::Action::pause, AdChanges::Object::campaign, u"Sale"_s, std::nullopt,
                                        std::nullopt, std::nullopt);
    // The sentence comes in two halves, with the name missing between them; the caller has to put
    // "Sale" there. The spaces at the join belong to the halves.
    EXPECT_EQ(pause.confirm,
              (QStringList{u"I approve pausing campaign "_s, u" and understand this affects its ad sets and ads."_s}));
    EXPECT_EQ(pause.approveLabel, u"Approve & pause campaign"_s);
    const auto budget =
        AdChanges::words(AdChanges::Action::budget, AdChanges::Object::adset, u"S"_s, u"USD"_s, daily(5), daily(6));
    EXPECT_EQ(budget.confirm, (QStringList{u"I approve setting the daily budget of ad set "_s, u" to $6."_s}));
    // The object is the campaign, but the title names what is created, so the action has to take
    // precedence over the object.
    EXPECT_EQ(AdChanges::words(AdChanges::Action::createAdset, AdChanges::Object::campaign, u"N"_s, std::nullopt,
                               std::nullopt, std::nullopt)
                  .listTitle,
              u"New ad set: N"_s);
}

TEST(AdChangesWordingTest, ResultTexts)
{
    // Dereferenced unchecked, so this test depends on the preview fixture decoding.
    auto change = *AdChanges::change(changesFixture(u"preview.json"_s));
    change.status = u"succeeded"_s;
    change.currency = u"USD"_s;
    EXPECT_EQ(AdChanges::resultText(change), u"Meta read the daily budget back as $750. Meta may take time to adjust "
                                             "delivery, and spend can still vary day to day."_s);
    change.status = u"failed"_s;
    // The outcome code from the fixture is still meta_rejected, yet without a reason the general
    // sentence is used. The reason, not the code, selects "Meta refused this".
    change.outcomeReason.reset();
    EXPECT_EQ(
        AdChanges::resultText(change),
        u"Nothing was changed on Meta: it no longer matched the preview, or the connection changed. Start again."_s);
    change.outcomeReason = u"Too low."_s;
    EXPECT_EQ(AdChanges::resultText(change), u"Meta refused this: Too low. Nothing was changed."_s);
    // The reason "Too low." is still set, which shows that an unknown outcome ignores it and does
    // not claim that nothing was changed.
    change.status = u"outcome_unknown"_s;
    EXPECT_EQ(AdChanges::resultText(change), AdChanges::unknownOutcome());
}

TEST(AdChangesWordingTest, EntryLines)
{
    AdChanges::Entry entry;
    entry.source = AdChanges::Entry::Source::assistant;
    entry.status = u"processing"_s;
    entry.at = u"2026-03-05T14:07:00Z"_s;
    const QTimeZone utc = QTimeZone::utc();
    const QString english = u"en_US"_s;
    // Splitting works only as long as the date itself does not contain the separator.
    const QStringList parts = AdChanges::entryLine(entry, utc, english).split(u" · "_s);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0], u"By your AI assistant, approved by you"_s);
    EXPECT_TRUE(parts[1].contains(u"Mar 5, 2026"_s)) << parts[1].toStdString();
    EXPECT_EQ(parts[2], u"Waiting for Meta"_s);

    // A date that cannot be parsed reads Unknown instead of dropping out. A direct change loses
    // "approved by you", and Undone takes the place of the succeeded status.
    entry.at = u"yesterday"_s;
    entry.direct = true;
    entry.status = u"succeeded"_s;
    entry.undone = true;
    entry.createdID = u"77"_s;
    EXPECT_EQ(AdChanges::entryLine(entry, utc, english), u"By your AI assistant · Unknown · Undone · New ID 77"_s);
    // Starting again from an empty entry clears the date and status, and both parts then vanish
    // from the line. The default source is the user.
    entry = {};
    entry.undoOf = u"x"_s;
    EXPECT_EQ(AdChanges::entryLine(entry, utc, english), u"Undo, by you"_s);
}

TEST(AdChangesWordingTest, EntryDatesInTheRegionsEnglish)
{
    const QString at = u"2026-12-13T11:55:00Z"_s;
    const QTimeZone utc = QTimeZone::utc();
    EXPECT_EQ(AdChanges::when(at, utc, u"en_DE"_s), u"13 Dec 2026, 11:55 UTC"_s);
    EXPECT_EQ(AdChanges::when(at, utc, u"en_EG"_s), u"Dec 13, 2026, 11:55\u202FAM UTC"_s);
    EXPECT_EQ(AdChanges::when(at, utc, u"en_IN"_s), u"13 Dec 2026, 11:55\u202Fam UTC"_s);
    EXPECT_EQ(AdChanges::when(at, utc, u"en_US"_s), u"Dec 13, 2026, 11:55\u202FAM UTC"_s);
}

TEST(AdChangesWordingTest, LiveLineLabelsAmountsAndUndoBody)
{
    // A status without wording of its own is shown in lower case, a missing one as "unknown", and
    // ACTIVE as "Running".
    AdChanges::Target target{u"1"_s, u""_s, u"IN_REVIEW"_s, std::nullopt, std::nullopt, std::nullopt};
    EXPECT_EQ(AdChanges::liveLine(target), u"in_review"_s);
    target.status.reset();
    target.budget = 1500;
    target.currency = u"USD"_s;
    // With no budget kind given, the amount is worded as a daily budget.
    EXPECT_EQ(AdChanges::liveLine(target), u"unknown · $1,500 daily budget"_s);
    target.status = u"ACTIVE"_s;
    target.budgetKind = AdChanges::Budget::Kind::lifetime;
    EXPECT_EQ(AdChanges::liveLine(target), u"Running · $1,500 lifetime budget"_s);
    EXPECT_EQ(AdChanges::budgetLabel(target), u"New lifetime budget (USD)"_s);
    EXPECT_EQ(AdChanges::budgetLabel(std::nullopt), u"New daily budget"_s);

    // Unlike the amounts in sentences, this text has no currency sign, no thousands separator and
    // no padded decimals: 12.5 stays 12.5.
    EXPECT_EQ(AdChanges::amountText(1500), u"1500"_s);
    EXPECT_EQ(AdChanges::amountText(1500.25), u"1500.25"_s);
    EXPECT_EQ(AdChanges::amountText(12.5), u"12.5"_s);
    // The comparison is byte for byte, so it relies on compact output with the keys in
    // alphabetical order, as QJsonObject writes them.
    EXPECT_EQ(AdChanges::undoBody(u"b1"_s, AdChanges::Entry::Source::assistant, u"c9"_s),
              QByteArray(R"({"brand_id":"b1","id":"c9","source":"assistant"})"));
}

TEST(AdChangesReadBackTest, OnlyAConfirmedDailyBudgetInTheRowsCurrencyIsWritten)
{
    AdChanges::Change change;
    change.action = AdChanges::Action::budget;
    change.targetID = u"c1"_s;
    change.status = u"succeeded"_s;
    change.currency = u"INR"_s;
    change.after = AdChanges::Budget{AdChanges::Budget::Kind::daily, 1000};
    // Both rows start at 1200, so a budget written to the wrong row would show.
    QList<AdRow> rows(2);
    rows[0].id = u"c1"_s;
    rows[0].dailyBudget = 1200;
    rows[1].id = u"c2"_s;
    rows[1].dailyBudget = 1200;

    // The three refused calls share this copy, so one comparison afterwards catches a write by any
    // of them. It has to come before the accepted call, which alters rows itself.
    QList<AdRow> other = rows;
    EXPECT_FALSE(AdChanges::readBack(change, other, u"USD"_s));
    AdChanges::Change lifetime = change;
    lifetime.after->kind = AdChanges::Budget::Kind::lifetime;
    EXPECT_FALSE(AdChanges::readBack(lifetime, other, u"INR"_s));
    AdChanges::Change unconfirmed = change;
    unconfirmed.status = u"outcome_unknown"_s;
    EXPECT_FALSE(AdChanges::readBack(unconfirmed, other, u"INR"_s));
    EXPECT_EQ(other, rows);

    EXPECT_TRUE(AdChanges::readBack(change, rows, u"INR"_s));
    EXPECT_EQ(rows[0].dailyBudget, 1000.0);
    EXPECT_EQ(rows[1].dailyBudget, 1200.0);
    // The result says whether a row changed: the budget is already 1000, so repeating the same
    // change gives false.
    EXPECT_FALSE(AdChanges::readBack(change, rows, u"INR"_s));
}
