/*
 * Checks which addresses SessionClient lets through, how it turns statuses into values or errors,
 * and how reads and writes share a session renewal after a 401. ManualPage stands in for both of
 * the client's outlets, the transport for reads and renewals and the sender for writes, and logs
 * every request in one list. A test starts calls with read() or write(), then answers by index;
 * each answer resumes the waiting coroutine at once, so follow-up requests are in the list when
 * answer() returns. Indexes therefore give the exact order of requests, and an unchanged list size
 * proves that nothing more was sent.
 */
#include "session/SessionClient.h"
#include "BuildSettings.h"
#include "kit/Error.h"
#include "session/SessionError.h"
#include "session/WriteRoutes.h"
#include "support/ManualClock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

#include <coroutine>
#include <memory>
#include <vector>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// A page whose answers the test hands out one by one, in the order it wants.
class ManualPage
{
public:
    // One request and its later result. Either answer or error is set, once; waiter is null until
    // the client awaits the request and again after it has been resumed.
    struct Call
    {
        QString path;
        QueryItems query;
        bool post = false;
        std::optional<WriteRequest> write;

        std::optional<SessionResponse> answer;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
    };

    SessionClient::Transport transport()
    {
        // add() runs before the waiting coroutine is created, so a request is in calls as soon as
        // the client makes it. Renewals come through here with post set and no write.
        return [this](QString path, QueryItems query, bool post) {
            return wait(add(Call{path, query, post, std::nullopt, {}, {}, {}}));
        };
    }
    SessionClient::Sender sender()
    {
        // Requests from the sender keep the whole WriteRequest, so a test can check body, headers
        // and timeout as well as the path.
        return [this](WriteRequest write) { return wait(add(Call{write.path, write.query, true, write, {}, {}, {}})); };
    }

    void answer(size_t index, int status, QByteArray body = {}, std::optional<QDateTime> serverTime = {})
    {
        release(index, [&](Call &call) { call.answer = SessionResponse{status, body, serverTime}; });
    }
    void fail(size_t index, std::exception_ptr error)
    {
        release(index, [&](Call &call) { call.error = error; });
    }

    size_t refreshes() const
    {
        // Counts renewals by their path, whether or not they have been answered.
        size_t count = 0;
        for (const auto &call : calls)
            count += call->path == "/auth/refresh"_L1;
        return count;
    }

    std::vector<std::shared_ptr<Call>> calls;

private:
    std::shared_ptr<Call> add(Call call)
    {
        // Each Call lives on the heap under shared ownership: its address stays the same when the
        // vector grows, and the waiting coroutine holds its own reference.
        calls.push_back(std::make_shared<Call>(std::move(call)));
        return calls.back();
    }

    template<typename Fill>
    void release(size_t index, Fill fill)
    {
        // A failed ASSERT leaves only this function; the test itself goes on with the call
        // unanswered.
        ASSERT_LT(index, calls.size());
        auto &call = *calls[index];
        ASSERT_FALSE(call.answer || call.error) << "call " << index << " was answered already";
        // The result must be stored before the resume, because await_resume() reads it
        // immediately.
        fill(call);
        if (call.waiter)
            std::exchange(call.waiter, {}).resume();
    }

    static QCoro::Task<SessionResponse> wait(std::shared_ptr<Call> call)
    {
        struct Awaiter
        {
            Call &call;
            // A call answered before it is awaited does not suspend at all.
            bool await_ready() const noexcept { return call.answer || call.error; }
            void await_suspend(std::coroutine_handle<> waiter) noexcept { call.waiter = waiter; }
            SessionResponse await_resume() const
            {
                // An error is thrown into the client as if the page itself had failed.
                if (call.error)
                    std::rethrow_exception(call.error);
                return *call.answer;
            }
        };
        co_return co_await Awaiter{*call};
    }
};

// The outcome of a client call, filled in when the call ends.
struct Outcome
{
    std::optional<APIResponse> value;
    std::exception_ptr error;
    // False while the call is still waiting, so it also shows whether a call ended without any
    // answer from the page.
    bool done() const { return value || error; }

    // Returns the stored error as E. No error, or a different standard exception, is reported as a
    // test failure and then thrown, since there is no E to return.
    template<typename E>
    E errorOf() const
    {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E &e) {
            return e;
        } catch (const std::exception &e) {
            ADD_FAILURE() << "other error: " << e.what();
            throw;
        }
        ADD_FAILURE() << "no error";
        throw std::logic_error("no error");
    }
};

// Takes the outcome as a shared pointer by value, so the coroutine keeps it alive until the call
// ends, even if the test has let go of it.
QCoro::Task<> record(QCoro::Task<APIResponse> task, std::shared_ptr<Outcome> outcome)
{
    try {
        outcome->value = co_await std::move(task);
    } catch (...) {
        outcome->error = std::current_exception();
    }
}

std::shared_ptr<Outcome> start(QCoro::Task<APIResponse> task)
{
    auto outcome = std::make_shared<Outcome>();
    // The returned task is dropped; the coroutine has already run to its first suspension and
    // carries on when the page answers. A call refused up front is therefore done before start()
    // returns.
    record(std::move(task), outcome);
    return outcome;
}

QString str(const char *text)
{
    return QString::fromLatin1(text);
}

// Every value is the same "v", as the allow-list tests turn on key names only.
QueryItems keys(std::initializer_list<const char *> names)
{
    QueryItems query;
    for (const char *name : names)
        query.insert(str(name), u"v"_s);
    return query;
}

struct ClientTest : ::testing::Test
{
    ManualPage page;
    test::ManualClock clock;
    // Held by pointer so a test can destroy the client while calls are out. It comes after page
    // and clock because it is built from them.
    std::unique_ptr<SessionClient> client = std::make_unique<SessionClient>(page.transport(), page.sender(), clock);

    std::shared_ptr<Outcome> read(const char *path = "/alerts", QueryItems query = {})
    {
        return start(client->response(str(path), std::move(query)));
    }
    std::shared_ptr<Outcome> write(const char *path = "/alerts/read", QueryItems query = {}, QByteArray body = "{}")
    {
        return start(client->send(str(path), std::move(query), std::move(body)));
    }
};

} // namespace

// ---- allow-lists -------------------------------------------------------------------

TEST(SessionAllowListTest, ReadPathsAndKeys)
{
    const QString cycle = u"/brain/recovery/cycles/"_s;
    // Exactly 128 characters, 127 letters and a dash, the longest id accepted; the case that
    // appends one more letter makes 129 and is refused.
    const QString id128 = QString(127, QLatin1Char('a')) + QLatin1Char('-');
    struct Case
    {
        QString path;
        QueryItems query;
        bool allowed;
    };
    // Paths and keys must match exactly: a capital letter, a trailing slash or a line break is
    // enough for refusal. Extra keys belong to single paths, so q is allowed for the decisions but
    // not for the overview beside them.
    const Case cases[] = {
        {str("/auth/me"), keys({"brand_id"}), true},
        {str("/auth/me"),
         keys({"brand_id", "days", "limit", "page", "per_page", "start_date", "end_date", "from_date", "to_date",
               "months"}),
         true},
        {str("/auth/me"), keys({"q"}), false},
        {str("/auth/me"), keys({"Brand_id"}), false},
        {str("/brain/ledger/decisions"), keys({"q", "offset", "from", "to", "what", "action", "brand_id"}), true},
        {str("/brain/ledger/overview"), keys({"from", "to"}), true},
        {str("/brain/ledger/overview"), keys({"q"}), false},
        {str("/brain/ledger/crosscheck"), keys({"offset"}), false},
        {str("/connect/changes/target"), keys({"object_type", "object_id", "brand_id"}), true},
        {str("/connect/changes"), keys({"object_id"}), false},
        {cycle + id128, {}, true},
        {cycle + u"Ab_9-z"_s, keys({"brand_id"}), true},
        {cycle + u"abc"_s, keys({"from"}), false},
        {cycle, {}, false},
        {cycle + id128 + QLatin1Char('b'), {}, false},
        {cycle + u"ab.c"_s, {}, false},
        {cycle + u"abc/def"_s, {}, false},
        {cycle + u"abc\n"_s, {}, false},
        {cycle + u"äbc"_s, {}, false},
        {str("/auth/refresh"), {}, false},
        {str("/alerts/read"), {}, false},
        {str("/alerts/"), {}, false},
        {str("/ALERTS"), {}, false},
        {str("/alerts\n"), {}, false},
        {str("alerts"), {}, false},
        {str("/api/v1/alerts"), {}, false},
        {QString(), {}, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SessionClient::isReadable(c.path, c.query), c.allowed) << c.path.toStdString();

    // A fixed count makes any added or removed path fail here until the number is changed on
    // purpose. The loop then checks that every listed path accepts brand_id.
    EXPECT_EQ(SessionClient::readablePaths().size(), 31);
    for (const auto &path : SessionClient::readablePaths())
        EXPECT_TRUE(SessionClient::isReadable(path, keys({"brand_id"}))) << path.toStdString();
}

TEST(SessionAllowListTest, WriteRoutes)
{
    const QString id15(15, QLatin1Char('a'));
    // The apply and cancel ids are tested from both sides: 16 and 128 characters pass, 15 and 129
    // do not.
    const QString id16(16, QLatin1Char('a'));
    const QString id128(128, QLatin1Char('Z'));
    const QString id129(129, QLatin1Char('Z'));
    const QMap<QString, QString> marker{{u"X-Requested-With"_s, str(build::changeMarker)}};
    const QMap<QString, QString> none;
    struct Expected
    {
        // In seconds; the limit below is in bytes of the body.
        int timeout;
        qsizetype limit;
        QMap<QString, QString> headers;
    };
    struct Case
    {
        QString path;
        QueryItems query;
        // Empty means the address must have no route at all.
        std::optional<Expected> route;
    };
    const Case cases[] = {
        {str("/alerts/read"), keys({"brand_id"}), Expected{15, 64000, none}},
        {str("/alerts/read"), {}, Expected{15, 64000, none}},
        {str("/alerts/read"), keys({"days"}), std::nullopt},
        {str("/ai/chat"), keys({"brand_id"}), Expected{150, 512000, none}},
        {u"/brain/recovery/proposals/%1/review"_s.arg(id128), keys({"brand_id"}), Expected{15, 64000, none}},
        {u"/brain/recovery/proposals/%1/review"_s.arg(id129), {}, std::nullopt},
        {str("/brain/recovery/proposals//review"), {}, std::nullopt},
        {str("/connect/changes"), {}, Expected{45, 4000, marker}},
        {str("/connect/changes"), keys({"brand_id"}), std::nullopt},
        {str("/connect/changes/undo"), {}, Expected{45, 4000, marker}},
        {u"/connect/changes/%1/apply"_s.arg(id16), {}, Expected{90, 4000, marker}},
        {u"/connect/changes/%1/apply"_s.arg(id128), {}, Expected{90, 4000, marker}},
        {u"/connect/changes/%1/apply"_s.arg(id15), {}, std::nullopt},
        {u"/connect/changes/%1/apply"_s.arg(id129), {}, std::nullopt},
        {u"/connect/changes/%1/apply\n"_s.arg(id16), {}, std::nullopt},
        {u"/connect/changes/%1/apply/x"_s.arg(id16), {}, std::nullopt},
        {u"/connect/changes/%1/cancel"_s.arg(id16), {}, Expected{15, 4000, marker}},
        {u"/connect/changes/%1/cancel"_s.arg(id16), keys({"brand_id"}), std::nullopt},
        {str("/oauth/meta/select-accounts"), keys({"brand_id"}), Expected{45, 1000, none}},
        {str("/alerts/read\n"), {}, std::nullopt},
        {str("/alerts"), {}, std::nullopt},
    };
    for (const auto &c : cases) {
        const auto route = WriteRoutes::route(c.path, c.query);
        // Has to be an ASSERT: the lines below dereference c.route once a route was found, which
        // is valid only if both are present.
        ASSERT_EQ(route.has_value(), c.route.has_value()) << c.path.toStdString();
        if (!route)
            continue;
        EXPECT_EQ(route->timeoutSeconds, c.route->timeout) << c.path.toStdString();
        EXPECT_EQ(route->maxBodyBytes, c.route->limit) << c.path.toStdString();
        EXPECT_EQ(route->headers, c.route->headers) << c.path.toStdString();
    }
    // The undo path takes its own route, not the preview's.
    EXPECT_EQ(WriteRoutes::route(str("/connect/changes/undo"), {})->pattern, str("^/connect/changes/undo$"));
    EXPECT_EQ(WriteRoutes::routes().size(), 8);
}

TEST_F(ClientTest, RefusedAddressesMakeNoRequest)
{
    // The first five are refused for their path or keys, the sixth for its size, one byte over the
    // 64000 allowed.
    const std::shared_ptr<Outcome> refused[] = {
        read("/auth/me", keys({"q"})),
        read("/auth/refresh"),
        read("/brain/recovery/cycles/"),
        write("/connect/changes", keys({"brand_id"})),
        write("/alerts"),
        write("/alerts/read", {}, QByteArray(64001, 'x')),
    };
    // All must have ended without any answer from the page, or errorOf() would find no error.
    for (const auto &outcome : refused)
        ASSERT_TRUE(outcome->done());
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(refused[i]->errorOf<URLError>().code(), URLError::Code::unsupportedURL) << i;
    EXPECT_EQ(refused[5]->errorOf<URLError>().code(), URLError::Code::dataLengthExceedsMaximum);
    EXPECT_TRUE(page.calls.empty());
}

TEST_F(ClientTest, BodyLimitsAtAndAboveTheLimit)
{
    const std::pair<const char *, int> limits[] = {
        {"/alerts/read", 64000},
        {"/ai/chat", 512000},
        {"/connect/changes", 4000},
        {"/oauth/meta/select-accounts", 1000},
    };
    // For 4000, a body of 4001 bytes ends with an error at once, and one of exactly 4000 is sent
    // whole.
    for (const auto &[path, limit] : limits) {
        const auto over = write(path, {}, QByteArray(limit + 1, 'x'));
        EXPECT_EQ(over->errorOf<URLError>().code(), URLError::Code::dataLengthExceedsMaximum) << path;
        // Taken just before the accepted write, so it is also that write's index in the list.
        const size_t before = page.calls.size();
        const auto at = write(path, {}, QByteArray(limit, 'x'));
        ASSERT_EQ(page.calls.size(), before + 1) << path;
        EXPECT_EQ(page.calls.back()->write->body.size(), limit);
        page.answer(before, 200);
        EXPECT_TRUE(at->value.has_value()) << path;
    }
}

TEST_F(ClientTest, ReadsAndWritesReachThePageUnchanged)
{
    const auto query = keys({"brand_id", "days"});
    const auto reading = read("/overview/metrics", query);
    ASSERT_EQ(page.calls.size(), 1u);
    EXPECT_EQ(page.calls[0]->path, str("/overview/metrics"));
    EXPECT_EQ(page.calls[0]->query, query);
    EXPECT_FALSE(page.calls[0]->post);
    const auto serverTime = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    page.answer(0, 200, "{\"data\":1}", serverTime);
    EXPECT_EQ(reading->value, (APIResponse{"{\"data\":1}", serverTime}));

    const QString apply = u"/connect/changes/%1/apply"_s.arg(QString(16, QLatin1Char('c')));
    const auto writing = start(client->send(apply, {}, "{\"a\":1}"));
    ASSERT_EQ(page.calls.size(), 2u);
    // The client adds what the route prescribes, here the connect headers and 90 seconds; path,
    // query and body stay as given.
    EXPECT_EQ(page.calls[1]->write, (WriteRequest{apply, {}, "{\"a\":1}", WriteRoutes::connect(), 90}));
    page.answer(1, 201, "{}");
    // 201 counts as success like 200, and a missing server time stays empty.
    EXPECT_EQ(writing->value, (APIResponse{"{}", std::nullopt}));
}

// ---- the status table --------------------------------------------------------------

TEST_F(ClientTest, ReadAnswersByStatus)
{
    // 204 is a success with empty data, not an error.
    const auto noContent = read();
    page.answer(0, 204);
    ASSERT_TRUE(noContent->value.has_value());
    EXPECT_TRUE(noContent->value->data.isEmpty());

    struct Case
    {
        const char *path;
        int status;
        std::optional<int> httpStatus;
    };
    // The body is the same for all cases, yet only a 409 from /connect/status is read as a refusal
    // with its code and message. The same 409 from /alerts stays a plain HTTP error.
    const Case cases[] = {
        {"/alerts", 403, 403}, {"/alerts", 409, 409},         {"/alerts", 500, 500},
        {"/alerts", 302, 302}, {"/connect/status", 404, 404}, {"/connect/status", 409, std::nullopt},
    };
    for (const auto &c : cases) {
        const size_t index = page.calls.size();
        const auto outcome = read(c.path);
        page.answer(index, c.status, R"({"detail":{"code":"stale","message":"Changed."}})");
        if (c.httpStatus) {
            EXPECT_EQ(outcome->errorOf<SessionError>(), SessionError::http(*c.httpStatus));
        } else {
            EXPECT_EQ(outcome->errorOf<WriteRefusal>(), WriteRefusal(409, u"stale"_s, u"Changed."_s));
        }
    }

    const size_t index = page.calls.size();
    const auto failed = read();
    // An error thrown by the page reaches the caller unchanged and starts no renewal; a 401 is
    // what does that.
    page.fail(index, std::make_exception_ptr(SessionError::notReady()));
    EXPECT_EQ(failed->errorOf<SessionError>(), SessionError::notReady());
    EXPECT_EQ(page.refreshes(), 0u);
}

TEST_F(ClientTest, WriteAnswersByStatus)
{
    // For a write, each of these statuses becomes a refusal carrying the body's code and message,
    // 404 and 500 included.
    for (const int status : {403, 409, 500, 404}) {
        const size_t index = page.calls.size();
        const auto outcome = write();
        page.answer(index, status, R"({"detail":{"code":"limit","message":"Too many."}})");
        EXPECT_EQ(outcome->errorOf<WriteRefusal>(), WriteRefusal(status, u"limit"_s, u"Too many."_s));
    }
    const size_t index = page.calls.size();
    const auto unanswered = write();
    page.fail(index, std::make_exception_ptr(SessionError::unconfirmed()));
    EXPECT_EQ(unanswered->errorOf<SessionError>(), SessionError::unconfirmed());
    // A write with an unknown outcome is not sent again, as it may already have taken effect.
    EXPECT_EQ(page.calls.size(), index + 1);
}

// ---- renewal -----------------------------------------------------------------------

TEST_F(ClientTest, ReadsMeetingAnExpiredSessionTogetherShareOneRenewal)
{
    std::vector<std::shared_ptr<Outcome>> reads;
    // Calls 0 to 4 are the reads, 5 is the renewal and 6 to 10 are the repeats.
    for (int i = 0; i < 5; ++i)
        reads.push_back(read("/alerts"));
    page.answer(0, 401);
    ASSERT_EQ(page.calls.size(), 6u);
    EXPECT_EQ(page.calls[5]->path, str("/auth/refresh"));
    EXPECT_TRUE(page.calls[5]->post);
    EXPECT_TRUE(page.calls[5]->query.isEmpty());
    for (size_t i = 1; i < 5; ++i)
        page.answer(i, 401);
    EXPECT_EQ(page.calls.size(), 6u); // the others wait for the same renewal

    page.answer(5, 200);
    // The version goes up by one for a successful renewal. The failure tests below expect it to
    // stay 0.
    EXPECT_EQ(client->renewalVersion(), 1);
    ASSERT_EQ(page.calls.size(), 11u); // each read repeated once
    for (size_t i = 6; i < 11; ++i) {
        EXPECT_EQ(page.calls[i]->path, str("/alerts"));
        page.answer(i, 200, "ok");
    }
    for (const auto &outcome : reads)
        EXPECT_EQ(outcome->value, (APIResponse{"ok", std::nullopt}));
    EXPECT_EQ(page.refreshes(), 1u);
}

TEST_F(ClientTest, AReadAfterAnotherCallersRenewalRepeatsAtOnce)
{
    // Calls in order: 0 and 1 the two reads, 2 the renewal, 3 the first read again, 4 the second
    // again.
    const auto first = read("/alerts");
    const auto second = read("/goals");
    page.answer(0, 401);
    page.answer(2, 200); // the renewal
    page.answer(3, 200, "first");
    EXPECT_EQ(first->value, (APIResponse{"first", std::nullopt}));

    page.answer(1, 401); // began before the renewal succeeded
    // The fifth call is the repeated read itself. The session was renewed after this read began,
    // so its 401 says nothing about the new session.
    ASSERT_EQ(page.calls.size(), 5u);
    EXPECT_EQ(page.calls[4]->path, str("/goals"));
    page.answer(4, 200, "second");
    EXPECT_EQ(second->value, (APIResponse{"second", std::nullopt}));
    EXPECT_EQ(page.refreshes(), 1u);

    // A read that begins after the renewal and meets 401 renews again.
    const auto third = read("/alerts");
    page.answer(5, 401);
    ASSERT_EQ(page.calls.size(), 7u);
    EXPECT_EQ(page.calls[6]->path, str("/auth/refresh"));
}

TEST_F(ClientTest, AFailedRenewalAnswersForEveryoneWhoMetTheExpiredSessionWithIt)
{
    // Forty reads are out when the session expires; the renewal fails before most of
    // their 401s are in.
    std::vector<std::shared_ptr<Outcome>> reads;
    for (int i = 0; i < 40; ++i)
        reads.push_back(read("/alerts"));
    // The first 401 alone starts the renewal, as call 40, after the forty reads at 0 to 39.
    page.answer(0, 401);
    ASSERT_EQ(page.calls.size(), 41u);
    page.answer(40, 500); // the renewal
    EXPECT_EQ(reads[0]->errorOf<SessionError>(), SessionError::http(500));
    // Five seconds is well past the one second a failed renewal stands for later reads. These
    // reads began before it ended, so they share its failure regardless of the time.
    clock.advance(std::chrono::seconds(5)); // however late their 401s come
    for (size_t i = 1; i < 40; ++i)
        page.answer(i, 401);
    for (const auto &outcome : reads)
        EXPECT_EQ(outcome->errorOf<SessionError>(), SessionError::http(500));
    // 40 reads and 1 renewal: none of the late 401s caused another request.
    EXPECT_EQ(page.calls.size(), 41u);
    EXPECT_EQ(page.refreshes(), 1u);
    EXPECT_EQ(client->renewalVersion(), 0);
}

TEST_F(ClientTest, AFailedRenewalStandsForASecondThenAnotherIsTried)
{
    const auto first = read("/alerts");
    page.answer(0, 401);
    // The renewal throws here instead of answering with a status, and the read that was waiting on
    // it gets that same error.
    page.fail(1, std::make_exception_ptr(URLError(URLError::Code::timedOut))); // the renewal
    EXPECT_EQ(first->errorOf<URLError>().code(), URLError::Code::timedOut);

    // Reads that begin after it ended and meet 401 within the second share it, a
    // write included.
    clock.advance(std::chrono::milliseconds(999));
    const auto second = read("/goals");
    const auto writing = write();
    page.answer(2, 401);
    page.answer(3, 401);
    EXPECT_EQ(second->errorOf<URLError>().code(), URLError::Code::timedOut);
    // The read gets the renewal's own error, but the write is told signedOut for the same failure.
    EXPECT_EQ(writing->errorOf<SessionError>(), SessionError::signedOut());
    EXPECT_EQ(page.calls.size(), 4u);

    // Later, a 401 renews again, and a success ends the failure's standing.
    clock.advance(std::chrono::milliseconds(1));
    const auto third = read("/alerts");
    page.answer(4, 401);
    ASSERT_EQ(page.calls.size(), 6u);
    EXPECT_EQ(page.calls[5]->path, str("/auth/refresh"));
    page.answer(5, 200);
    page.answer(6, 200, "ok");
    EXPECT_EQ(third->value, (APIResponse{"ok", std::nullopt}));
    // The clock has not moved since the successful renewal, yet a read begun after it that meets
    // 401 starts a new one; a success is not shared forward.
    const auto fourth = read("/alerts");
    page.answer(7, 401);
    ASSERT_EQ(page.calls.size(), 9u);
    EXPECT_EQ(page.calls[8]->path, str("/auth/refresh"));
}

TEST_F(ClientTest, ARenewalAnswered401LetsTheReadTryOnce)
{
    const auto outcome = read("/alerts");
    page.answer(0, 401);
    page.answer(1, 401); // the renewal
    // Unlike a 500 or an exception, a 401 from the renewal does not end the read: it is sent once
    // more, as call 2. A second 401 then means signedOut, with no further renewal.
    ASSERT_EQ(page.calls.size(), 3u);
    page.answer(2, 401);
    EXPECT_EQ(outcome->errorOf<SessionError>(), SessionError::signedOut());
    EXPECT_EQ(page.calls.size(), 3u);
    EXPECT_EQ(client->renewalVersion(), 0);
}

TEST_F(ClientTest, AWriteMeeting401IsNeverRepeated)
{
    struct Case
    {
        std::optional<int> renewalStatus; // none: the renewal throws
        SessionError expected;
    };
    // Only a successful renewal invites the user to try again; a 401, another error status or an
    // exception all give signedOut.
    const Case cases[] = {
        {200, SessionError::renewedTryAgain()},
        {401, SessionError::signedOut()},
        {503, SessionError::signedOut()},
        {std::nullopt, SessionError::signedOut()},
    };
    for (const auto &c : cases) {
        // Calls pile up across the cases, so each round addresses its write at index and its
        // renewal at index + 1.
        const size_t index = page.calls.size();
        const auto outcome = write();
        page.answer(index, 401);
        ASSERT_EQ(page.calls.size(), index + 2);
        EXPECT_EQ(page.calls[index + 1]->path, str("/auth/refresh"));
        if (c.renewalStatus)
            page.answer(index + 1, *c.renewalStatus);
        else
            page.fail(index + 1, std::make_exception_ptr(SessionError::notReady()));
        EXPECT_EQ(outcome->errorOf<SessionError>(), c.expected);
        EXPECT_EQ(page.calls.size(), index + 2); // nothing sent again
        clock.advance(std::chrono::seconds(1));  // past a failed renewal's standing
    }
}

TEST_F(ClientTest, AWriteAfterAnotherCallersRenewalIsToldToTryAgain)
{
    // Calls in order: 0 the write, 1 the read, 2 the renewal started by the read, 3 the read
    // again.
    const auto writing = write();
    const auto reading = read();
    page.answer(1, 401);
    page.answer(2, 200); // the renewal
    page.answer(3, 200);
    EXPECT_TRUE(reading->value.has_value());

    // The write began before the renewal succeeded, so its late 401 needs no new one. Where a read
    // would be repeated, the write just reports that it can be tried again.
    page.answer(0, 401);
    EXPECT_EQ(writing->errorOf<SessionError>(), SessionError::renewedTryAgain());
    EXPECT_EQ(page.calls.size(), 4u);
    EXPECT_EQ(page.refreshes(), 1u);
}

TEST_F(ClientTest, AWriteAndAReadShareOneRenewal)
{
    const auto writing = write();
    const auto reading = read();
    page.answer(0, 401);
    // The write's 401 already started the renewal; the read joins it, leaving three calls.
    page.answer(1, 401);
    ASSERT_EQ(page.calls.size(), 3u);
    page.answer(2, 200);
    EXPECT_EQ(writing->errorOf<SessionError>(), SessionError::renewedTryAgain());
    // The one added call is the repeated read. The write ended with its error and was not sent
    // again.
    ASSERT_EQ(page.calls.size(), 4u);
    page.answer(3, 200);
    EXPECT_TRUE(reading->value.has_value());
    EXPECT_EQ(page.refreshes(), 1u);
}

TEST_F(ClientTest, ARenewalFinishesAfterTheClientIsGone)
{
    const auto outcome = read();
    page.answer(0, 401);
    // Destroyed while the renewal is open and the read waits for it. Both the renewal and the
    // read's repeat, call 2, must finish without the client object; the page they use still
    // exists.
    client.reset();
    page.answer(1, 200);
    page.answer(2, 200, "late");
    EXPECT_EQ(outcome->value, (APIResponse{"late", std::nullopt}));
}
