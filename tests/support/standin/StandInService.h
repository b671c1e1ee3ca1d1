#pragma once

#include "StandInCookie.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo::test {

// One request as the stand-in received it. The Cookie header is never kept.
struct StandInRequest
{
    std::string method;
    std::string path;  // percent-decoded, without the query
    std::string query; // as sent, without "?"
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;      // backend requests only
    bool signedIn = false; // it carried a session cookie the stand-in knows

    // The first header of that name, compared without case.
    std::optional<std::string> header(std::string_view name) const;
};

// The local stand-in of the service: an HTTPS server on loopback with the service's
// pages ("/", "/login", "/dashboard") and its backend under "/api/v1", answering from
// JSON fixtures and its model of the businesses' figures (StandInModel.h). It serves on
// threads of its own; every method may be called from any thread.
//
// The figures (metrics, chart, goals, months, returns, campaigns, ad platforms, weekdays)
// and what writes change (alerts read, campaign changes and their undo, suggestion
// decisions, chat) are the model's; the model keeps a fixture's names and sentences and
// fills in the figures. Every other answer is the fixture's as it stands.
//
// Backend answers: "/api/v1/health" is public; every other "/api/v1" path needs a
// session cookie (401 without). A GET of "/api/v1/<path>" answers the fixture
// "<path>.json", a POST "<path>.post.json"; an id segment of the service's id paths is
// written "_id_" in the fixture's name (a fixture named with the very id wins over it),
// and "<name>@<brand_id>.json" wins over "<name>.json" for a read with that "brand_id".
// In a fixture, {{brand_id}} becomes the request's "brand_id", {{date:N}} the UTC day N
// days from today ("YYYY-MM-DD", N such as -3 or 0), {{time:N<unit>}} the UTC instant
// that long from now ("YYYY-MM-DDTHH:MM:SSZ", unit d, h or m: {{time:-2h}},
// {{time:-30m}}), {{event:N<unit>}} that long from the start of the UTC day (a past
// event's time, which stays put) and {{month:N}} the month N months from this one
// ("March 2024"), so the data stays as fresh as the service's would be (FixtureText.h).
class StandInService
{
public:
    struct Options
    {
        std::string host = "127.0.0.1";
        int port = 443; // 0: any free port
        std::string fixturesDir = defaultFixturesDir();
        // PEM files; both empty: a fresh self-signed certificate for "kivo.localhost".
        std::string certificateFile;
        std::string keyFile;
        // One line per answer on stdout: method, path and status only.
        bool printRequests = false;
        // Where sign-ins are kept (0600), so that they outlast a restart; empty: in memory.
        std::string sessionsFile;
        // Where what writes changed is kept (0600), read back at start; empty: in memory.
        std::string writesFile;
        // The service's clock; empty: the system's.
        std::function<std::chrono::system_clock::time_point()> clock;
    };

    static constexpr std::string_view sessionCookie = sessionCookieName;
    static std::string defaultFixturesDir();
    // The body a backend read ("GET") or write ("POST") of the path would answer from
    // the fixtures under `fixturesDir`, placeholders filled; none when no fixture fits.
    // Widget tests read the same data through it without a server.
    static std::optional<std::string> fixtureAnswer(const std::string &fixturesDir, const std::string &method,
                                                    const std::string &apiPath, const std::string &brandID);

    StandInService();
    explicit StandInService(Options options);
    ~StandInService();
    StandInService(const StandInService &) = delete;
    StandInService &operator=(const StandInService &) = delete;

    // Binds and starts serving. False, with error() saying why, when it cannot (for
    // example port 443 outside a private network namespace).
    bool start();
    // Stops serving; delayed answers are cut short. Also done by the destructor.
    void stop();
    std::string error() const;
    int port() const;

    // Switches. Paths are whole paths as the browser asks for them, e.g. "/api/v1/auth/me".
    // Every backend request with a valid session answers 401 until "/api/v1/auth/refresh"
    // has renewed the session.
    void requireRenewal();
    // Holds the answer to every request of that path for so long.
    void delay(const std::string &path, std::chrono::milliseconds duration);
    // Ends that path's delay: requests waiting on it are answered now, later ones at once.
    void release(const std::string &path);
    // Answers every request of that path with a redirect to the location.
    void redirect(const std::string &path, const std::string &location, int status = 302);
    // Answers that method and path with this status and JSON body in place of the
    // fixture (after the session check for backend paths).
    void answer(const std::string &method, const std::string &path, int status, std::string body);
    // Answers every request of that path (after the session check) with a body of so
    // many bytes sent in chunks without a length; `compressed`: gzip-encoded on the way,
    // `bytes` being the size it inflates to. The body is made as it is sent, so only what
    // the client reads is ever made.
    void stream(const std::string &path, std::size_t bytes, bool compressed = false);
    // How many bytes of that path's streamed bodies were handed to the connection so far
    // (before compression).
    std::size_t streamed(const std::string &path) const;
    // Forgets every session: every cookie the browser holds stops working.
    void dropSessions();
    // A new valid session, as signing in on "/login" with that e-mail address makes; gives
    // the cookie's value. Without an address "/auth/me" answers its fixture for it.
    std::string openSession(const std::string &email = {});
    // Every switch off, every write forgotten (in the writes file too) and the request log
    // emptied; sessions stay.
    void reset();

    std::vector<StandInRequest> requests() const;
    void clearRequests();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kivo::test
