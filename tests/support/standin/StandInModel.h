#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace kivo::test {

// The stand-in's own small service: per business a seeded history of days (sales,
// orders, returns, ad spend per campaign, profit) from which every figure is summed,
// and the state that writes change (alerts read, campaigns changed and undone,
// suggestions decided), alerts read by each user apart. Names and sentences still come
// from the fixtures; the model fills in the figures, so every screen's sums agree with
// every other's.
//
// Days are calendar days in the business's zone (its readiness answer's "timezone").
// A day's figures depend on the business and the date alone; only today is cut to the
// part of the day gone by. Every method may be called from any thread.
class StandInModel
{
public:
    using TimePoint = std::chrono::system_clock::time_point;
    using Query = std::map<std::string, std::string>;
    struct Reply
    {
        int status = 200;
        std::string body;
    };
    struct Totals
    {
        double sales = 0;
        double spend = 0;
        double profit = 0;
        long orders = 0;
        long returns = 0;
        int daysWithData = 0;
    };

    // With `writesFile`, what writes changed is read from it now and kept in it after every
    // write, so that it outlasts a restart; empty: in memory only.
    explicit StandInModel(std::string fixturesDir, std::string writesFile = {});
    ~StandInModel();
    StandInModel(const StandInModel &) = delete;
    StandInModel &operator=(const StandInModel &) = delete;

    // The answer to a backend request (path without "/api/v1") of the signed-in `user` (their
    // e-mail address; empty for a session a test opened), or nothing where the model has no
    // say and the fixture answers as it is. What is kept per user: alerts read.
    std::optional<Reply> read(const std::string &apiPath, const Query &query, TimePoint now,
                              const std::string &user = {});
    std::optional<Reply> write(const std::string &apiPath, const Query &query, const std::string &body, TimePoint now,
                               const std::string &user = {});

    // "/auth/me" for a sign-in with this e-mail address; the name is made from it
    // ("asha.rao@example.com" is "Asha Rao").
    Reply user(const std::string &email, TimePoint now);

    // Today in the business's zone, "YYYY-MM-DD".
    std::string today(const std::string &brandID, TimePoint now);
    // The sums over the days from `start` to `end` ("YYYY-MM-DD", both included).
    Totals totals(const std::string &brandID, const std::string &start, const std::string &end, TimePoint now);

    // Forgets every write: campaigns, change log, alerts read and decisions as first read,
    // in the writes file too.
    void forgetWrites();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kivo::test
