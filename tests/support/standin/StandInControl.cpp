/*
 * Turns HTTP requests into calls on a StandInService, so that another process can steer it. The
 * constructor registers the routes, start() binds a port and has serveOn() run the loop on the
 * thread held in Impl, and stop() ends the loop and joins that thread. The handlers run on the
 * server's threads and keep no state of their own: what they change or read lies in the service.
 * It is held by reference, so it must outlive this object.
 */
#include "StandInControl.h"

#include "ServingLoop.h"
#include "StandInService.h"
#include "StandInText.h"

#include <httplib.h>

#include <charconv>
#include <optional>
#include <thread>

namespace kivo::test {

namespace {

using StandInText::jsonString;

// Takes a non-negative decimal number that fills the whole text. from_chars() skips no spaces and
// reports overflow, and the end check refuses trailing characters, so "30000" passes while "",
// "30ms" and "-1" give nullopt.
std::optional<int> number(const std::string &text)
{
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

std::string requestsJSON(const std::vector<StandInRequest> &requests)
{
    std::string out = "[";
    for (const StandInRequest &request : requests) {
        // The text starts as "[", so a longer one already holds a request and needs a comma.
        if (out.size() > 1)
            out += ",";
        out += "{\"method\":" + jsonString(request.method) + ",\"path\":" + jsonString(request.path)
               + ",\"query\":" + jsonString(request.query) + ",\"headers\":[";
        bool first = true;
        for (const auto &[name, value] : request.headers) {
            // Each header is a [name, value] pair and not an object member, so a name that occurs
            // twice keeps both values.
            out += (first ? "[" : ",[") + jsonString(name) + "," + jsonString(value) + "]";
            first = false;
        }
        out +=
            "],\"body\":" + jsonString(request.body) + ",\"signedIn\":" + (request.signedIn ? "true" : "false") + "}";
    }
    return out + "]";
}

} // namespace

// The thread runs the server's loop, so it must be joined before these members are destroyed; the
// destructor of StandInControl does so through stop(). The port stays 0 until start() tries to
// bind.
struct StandInControl::Impl
{
    StandInService &service;
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::string error;

    explicit Impl(StandInService &service) : service(service) {}
    void routes();
};

void StandInControl::Impl::routes()
{
    // The handlers capture both helpers by value, because they are called long after routes() has
    // returned.
    const auto done = [](httplib::Response &response) { response.set_content("{}", "application/json"); };
    const auto refuse = [](httplib::Response &response, const std::string &why) {
        response.status = 400;
        response.set_content("{\"detail\":" + jsonString(why) + "}", "application/json");
    };

    server.Post("/require-renewal", [this, done](const httplib::Request &, httplib::Response &response) {
        service.requireRenewal();
        done(response);
    });
    server.Post("/delay", [this, done, refuse](const httplib::Request &request, httplib::Response &response) {
        // A missing parameter reads as an empty string, which number() refuses, so ms needs no
        // has_param() check of its own.
        const auto ms = number(request.get_param_value("ms"));
        if (!request.has_param("path") || !ms)
            return refuse(response, "needs path and ms");
        service.delay(request.get_param_value("path"), std::chrono::milliseconds(*ms));
        done(response);
    });
    server.Post("/redirect", [this, done, refuse](const httplib::Request &request, httplib::Response &response) {
        // Only an absent status falls back to 302; one that is present but not a number is
        // refused.
        const auto status = request.has_param("status") ? number(request.get_param_value("status")) : 302;
        if (!request.has_param("path") || !request.has_param("location") || !status)
            return refuse(response, "needs path and location");
        service.redirect(request.get_param_value("path"), request.get_param_value("location"), *status);
        done(response);
    });
    server.Post("/answer", [this, done, refuse](const httplib::Request &request, httplib::Response &response) {
        const auto status = number(request.get_param_value("status"));
        if (!request.has_param("method") || !request.has_param("path") || !status)
            return refuse(response, "needs method, path and status");
        service.answer(request.get_param_value("method"), request.get_param_value("path"), *status, request.body);
        done(response);
    });
    server.Post("/drop-sessions", [this, done](const httplib::Request &, httplib::Response &response) {
        service.dropSessions();
        done(response);
    });
    // Answers with the cookie's name and value, so the caller can place the session in a cookie
    // store itself.
    server.Post("/open-session", [this](const httplib::Request &, httplib::Response &response) {
        response.set_content("{\"name\":" + jsonString(StandInService::sessionCookie)
                                 + ",\"value\":" + jsonString(service.openSession()) + "}",
                             "application/json");
    });
    server.Post("/reset", [this, done](const httplib::Request &, httplib::Response &response) {
        service.reset();
        done(response);
    });
    server.Get("/requests", [this](const httplib::Request &, httplib::Response &response) {
        response.set_content(requestsJSON(service.requests()), "application/json");
    });
    server.Delete("/requests", [this, done](const httplib::Request &, httplib::Response &response) {
        service.clearRequests();
        done(response);
    });
}

StandInControl::StandInControl(StandInService &service) : d(std::make_unique<Impl>(service))
{
    // The routes are registered before start() can run the loop, so the first request already
    // finds them.
    d->routes();
}

StandInControl::~StandInControl()
{
    stop();
}

bool StandInControl::start(int port, const std::string &host)
{
    // Once started, a further call changes nothing: its port and host are ignored, and port()
    // keeps telling the first one.
    if (d->thread.joinable())
        return true;
    // bind_to_any_port() returns the chosen port or a negative number, bind_to_port() only whether
    // it worked. Both are brought to one form here: above 0 is the bound port, anything else a
    // failure.
    d->port = port == 0 ? d->server.bind_to_any_port(host) : (d->server.bind_to_port(host, port) ? port : -1);
    if (d->port <= 0) {
        d->error = "cannot listen on " + host + ":" + std::to_string(port);
        return false;
    }
    // On failure serveOn() has already stopped the loop and joined the thread, so nothing is left
    // running for stop() to wait for.
    if (!serveOn(d->server, d->thread)) {
        d->error = "the control server did not start serving on " + host + ":" + std::to_string(d->port);
        return false;
    }
    return true;
}

void StandInControl::stop()
{
    // The loop has to be told to end before the join, which would otherwise wait forever. After
    // the join the thread is no longer joinable, so the destructor may call this again after an
    // explicit stop().
    d->server.stop();
    if (d->thread.joinable())
        d->thread.join();
}

int StandInControl::port() const
{
    return d->port;
}

std::string StandInControl::error() const
{
    return d->error;
}

} // namespace kivo::test
