/*
 * Checks how the state of the ask screen is turned into what it shows: the connection line,
 * notices, starter questions, the composer, the problem row and follow-ups. Most tests fill in an
 * AskDisplay by hand and call its methods, which need no store or widget. The last test runs a
 * real AskStore on a fake API to see when the first connection check counts as running. A setup
 * notice takes precedence over the rest: it closes the composer, hides the starters and replaces
 * the problem row.
 */
#include "insights/AskDisplay.h"

#include "insights/AskStore.h"
#include "insights/AskTurnsMemory.h"
#include "session/SessionError.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::AskKivoAI;
using namespace Qt::StringLiterals;

namespace {

using Kind = AskDisplay::Notice::Kind;

const Turn asked{Role::user, u"Q"_s, std::nullopt, std::nullopt};

// By default the answer has an empty list of follow-ups, which differs from std::nullopt, a turn
// without any list. Both are tested below.
Turn answered(std::optional<QStringList> followUps = QStringList{})
{
    return {Role::assistant, u"A"_s, u"Kivo AI"_s, std::move(followUps)};
}

const Connection ready{true, u"Claude"_s, std::nullopt};
const Connection unready{false, u"Kivo AI"_s, std::nullopt};
// Not ready, but with a blocker text of its own, which the setup notice prefers over a problem's
// message or the general wording.
const Connection blocked{false, u"Kivo AI"_s, u"Add a key in settings."_s};
const Problem failed{u"Something went wrong. Try again."_s, u"http_500"_s};
const Problem notConnected{u"Connect first, says the server."_s, u"ai_not_connected"_s};

} // namespace

TEST(AskDisplayTest, SetupNoticeAndConnectionLine)
{
    // One row of the table: the state to show and the results expected from its methods. An empty
    // line or notice means that nothing is shown there.
    struct Case
    {
        const char *name;
        AskDisplay content;
        std::optional<QString> line;
        std::optional<AskDisplay::Notice> notice;
        bool starters;
        bool composerReady;
    };
    // In the setup cases the notice takes the blocker text first, then the problem's message, then
    // "Connect an AI first." A failed check is milder: asking stays possible, and the notice
    // disappears if a connection is already known. With nothing known yet, starters and composer
    // are open too.
    const std::vector<Case> cases{
        {"nothing known yet", {}, std::nullopt, std::nullopt, true, true},
        {"ready", {.connection = ready}, u"On Claude."_s, std::nullopt, true, true},
        {"not ready, blocker",
         {.connection = blocked, .needsSetup = true},
         std::nullopt,
         AskDisplay::Notice{Kind::setup, u"Add a key in settings."_s},
         false,
         false},
        {"not ready, problem",
         {.connection = unready, .problem = failed, .needsSetup = true},
         std::nullopt,
         AskDisplay::Notice{Kind::setup, failed.message},
         false,
         false},
        {"not ready, nothing",
         {.connection = unready, .needsSetup = true},
         std::nullopt,
         AskDisplay::Notice{Kind::setup, u"Connect an AI first."_s},
         false,
         false},
        {"ready but the server says not connected",
         {.turns = {asked}, .connection = ready, .problem = notConnected, .needsSetup = true},
         u"On Claude."_s,
         AskDisplay::Notice{Kind::setup, notConnected.message},
         false,
         false},
        {"check failed, none known",
         {.connectionFailed = true},
         std::nullopt,
         AskDisplay::Notice{Kind::checkFailed, u"Couldn’t check which AI answers right now. You can still ask."_s},
         true,
         true},
        {"check failed, one known",
         {.connection = ready, .connectionFailed = true},
         u"On Claude."_s,
         std::nullopt,
         true,
         true},
    };
    for (const auto &c : cases) {
        // Names the case in a failure message, since the checks are the same lines for each row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.content.connectionLine(), c.line);
        EXPECT_EQ(c.content.notice(), c.notice);
        EXPECT_EQ(c.content.showsStarters(), c.starters);
        EXPECT_EQ(c.content.composerReady(), c.composerReady);
    }
}

TEST(AskDisplayTest, StartersOnlyBeforeTheFirstTurnAndNotWhileWaiting)
{
    // A display without a connection counts as usable, so the starters work before the check has
    // answered.
    AskDisplay content;
    EXPECT_TRUE(content.startersEnabled());
    content.pending = true;
    EXPECT_FALSE(content.startersEnabled());
    content.pending = false;
    content.connection = unready; // without needsSetup, as the screen never sees it
    EXPECT_FALSE(content.startersEnabled());
    content.connection = ready;
    // One turn is enough to remove the starters, even though the connection is ready.
    content.turns = {asked};
    EXPECT_FALSE(content.showsStarters());
}

TEST(AskDisplayTest, ProblemRow)
{
    AskDisplay content{.turns = {asked}, .connection = ready, .problem = failed};
    // The flag is true while the last turn is a question without an answer. It turns false once an
    // answer follows, and also when there are no turns.
    EXPECT_EQ(content.problemRow(), (AskDisplay::ProblemRow{failed.message, true}));
    content.turns = {asked, answered()};
    EXPECT_EQ(content.problemRow(), (AskDisplay::ProblemRow{failed.message, false}));
    content.turns = {};
    EXPECT_EQ(content.problemRow(), (AskDisplay::ProblemRow{failed.message, false}));
    // The setup notice already carries the problem's message, so a row as well would say it twice.
    content.needsSetup = true;
    EXPECT_EQ(content.problemRow(), std::nullopt);
}

TEST(AskDisplayTest, FollowUpsUnderTheLastAnswerOnly)
{
    const QStringList next{u"Why?"_s, u"What now?"_s};
    EXPECT_EQ((AskDisplay{.turns = {asked, answered(next)}}).followUps(), next);
    // A question is on its way, so the suggestions of the previous answer are withheld until it is
    // settled.
    EXPECT_TRUE((AskDisplay{.turns = {asked, answered(next)}, .pending = true}).followUps().isEmpty());
    EXPECT_TRUE((AskDisplay{.turns = {asked, answered()}}).followUps().isEmpty());
    EXPECT_TRUE((AskDisplay{.turns = {asked, answered(std::nullopt)}}).followUps().isEmpty());
    // The follow-ups belong to an older answer here. The last turn is a question, so they are not
    // offered.
    EXPECT_TRUE((AskDisplay{.turns = {answered(next), asked}}).followUps().isEmpty());
}

TEST(AskDisplayTest, TheFrameShowsUpdatingOnlyWhileTheFirstCheckRuns)
{
    test::FakeAPI api;
    test::ManualClock clock;
    AskStore store(api, std::make_unique<AskTurnsMemory>(), clock);
    EXPECT_FALSE(AskDisplay::checkingConnection(store)); // no business

    api.fail(u"/ai/connection"_s, std::make_exception_ptr(SessionError::notReady()));
    // The store is checking between taking the business and the answer.
    bool checkingWhileOpening = false;
    // Samples the state from inside the change signal, as runTask() returns only when the opening
    // is over. The condition limits this to the time after the business is set and before the
    // failure is recorded.
    QObject::connect(&store, &AskStore::changed, [&] {
        if (store.brandID() && !store.connectionFailed())
            checkingWhileOpening = AskDisplay::checkingConnection(store);
    });
    test::runTask(store.open(u"b1"_s, u"u1"_s));
    EXPECT_TRUE(checkingWhileOpening);
    EXPECT_FALSE(AskDisplay::checkingConnection(store)); // failed

    api.answer(u"/ai/connection"_s, R"({"ready":true})");
    // Opening the same business and user again repeats the check after a failure, and this time it
    // gets an answer.
    test::runTask(store.open(u"b1"_s, u"u1"_s));
    EXPECT_FALSE(AskDisplay::checkingConnection(store));
    // The answer names no AI, so the label falls back to "Kivo AI".
    EXPECT_EQ(AskDisplay::of(store).connection, (Connection{true, u"Kivo AI"_s, std::nullopt}));
}
