/*
 * Submits approve and reject decisions through the fake API and checks the request sent and the
 * sentence returned. A nullopt result means the decision was accepted; a string is the text for
 * the user, and the failures tested here come back that way instead of being thrown. The note is
 * checked before the proposal id, and both before a request goes out.
 */
#include "insights/SuggestionReview.h"

#include "kit/Error.h"
#include "kit/ViewJSON.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

// The id appears again in the path below and the version in the expected body, so the three have
// to change together.
const InsightsDisplay::Proposal proposal{u"p_7"_s, 7, InsightsDisplay::Proposal::Review::pendingReview};
const QString path = u"/brain/recovery/proposals/p_7/review"_s;

std::optional<QString> submit(test::FakeAPI &api, const InsightsDisplay::Proposal &which, const QString &note,
                              SuggestionReview::Decision decision = SuggestionReview::Decision::approved)
{
    return test::runTask(SuggestionReview::submit(api, u"b1"_s, which, decision, note));
}

TEST(SuggestionReviewTest, SendsTheDecisionWithTheTrimmedNote)
{
    test::FakeAPI api;
    api.answer(path, "{}");
    EXPECT_EQ(submit(api, proposal, u"  Worth a try\n"_s), std::nullopt);
    ASSERT_EQ(api.requests.size(), 1);
    EXPECT_TRUE(api.requests[0].isWrite);
    EXPECT_EQ(api.requests[0].path, path);
    EXPECT_EQ(api.requests[0].query, (QueryItems{{u"brand_id"_s, u"b1"_s}}));
    // The raw bytes are compared, so key order and the compact form count too. The 7 is the
    // version of the proposal the user was looking at.
    EXPECT_EQ(api.requests[0].body, R"({"decision":"approved","expected_version":7,"note":"Worth a try"})");

    // Trimming comes before the cut: the space goes, then 2500 x become 2000. Cutting first would
    // leave 1999.
    submit(api, proposal, u" "_s + QString(2500, u'x'), SuggestionReview::Decision::rejected);
    const QJsonObject body = parseJSON(api.requests[1].body)->toObject();
    EXPECT_EQ(body.value(u"note").toString(), QString(2000, u'x'));
    EXPECT_EQ(body.value(u"decision").toString(), u"rejected"_s);
}

TEST(SuggestionReviewTest, NothingIsSentForABlankNoteOrABadId)
{
    test::FakeAPI api;
    // Both the note and the id are bad here, and the sentence about the note wins.
    EXPECT_EQ(submit(api, {u"a/b"_s, 1, {}}, u" \n "_s), u"Add a short note first."_s);
    for (const QString &id : {u"a/b"_s, u"a.b"_s, u"a b"_s, QString(), QString(129, u'a')})
        EXPECT_EQ(submit(api, {id, 1, {}}, u"note"_s), SuggestionReview::notSaved());
    EXPECT_TRUE(api.requests.isEmpty());
}

TEST(SuggestionReviewTest, EveryFailureHasItsSentence)
{
    // 409 and 403 have their own sentences, a sign-out uses the error's description, and the rest
    // share notSaved(). Two cases carry server words to show that these do not reach the user.
    const struct
    {
        std::exception_ptr error;
        QString sentence;
    } cases[] = {
        {std::make_exception_ptr(WriteRefusal(409, u"stale"_s, u"Server words"_s)),
         u"This suggestion changed since you opened it. Refresh and try again."_s},
        {std::make_exception_ptr(WriteRefusal(403, {}, {})),
         u"Only the business owner can approve or reject suggestions."_s},
        {std::make_exception_ptr(WriteRefusal(500, {}, u"Server words"_s)), SuggestionReview::notSaved()},
        {std::make_exception_ptr(WriteRefusal(422, {}, {})), SuggestionReview::notSaved()},
        {std::make_exception_ptr(SessionError::signedOut()), SessionError::signedOut().description()},
        {std::make_exception_ptr(URLError(URLError::Code::dataLengthExceedsMaximum)), SuggestionReview::notSaved()},
    };
    for (const auto &c : cases) {
        test::FakeAPI api;
        api.fail(path, c.error);
        EXPECT_EQ(submit(api, proposal, u"note"_s), c.sentence);
    }
}

} // namespace
