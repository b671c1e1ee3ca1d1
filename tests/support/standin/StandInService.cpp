/*
 * Runs a local HTTPS server that plays the service for the app and its tests. Each request passes
 * through Impl::handle(), which finds the session, logs the request, waits out a delay and then
 * answers with a redirect, a backend reply or a web page. Tests steer it from their own thread
 * through the public calls, which fill the maps the handlers read; one mutex guards that shared
 * state. start() brings the server up, and stop() wakes held requests before it shuts the server
 * down and joins its thread.
 */
#include "StandInService.h"

#include "FixtureText.h"
#include "KeptFile.h"
#include "SelfSignedCertificate.h"
#include "ServingLoop.h"
#include "StandInModel.h"
#include "StandInText.h"

#include <httplib.h>
#include <openssl/rand.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

namespace kivo::test {

namespace {

using StandInText::htmlEscaped;
using StandInText::percentEncoded;

constexpr std::string_view apiBase = "/api/v1";
constexpr std::string_view serviceHost = "kivo.localhost";

// substr() stops at the end of the text, so a text shorter than the prefix just compares unequal.
bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char
        // above 0x7F can be.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Matches "/api/v1" and "/api/v1/health" but not "/api/v10", hence the added slash.
bool isBackend(std::string_view path)
{
    return path == apiBase || startsWith(path, std::string(apiBase) + "/");
}

std::string httpDate(std::chrono::system_clock::time_point when)
{
    // Written by hand: strftime would follow the process locale.
    static constexpr const char *days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm parts{};
    // gmtime_r fills the caller's own struct; gmtime shares one buffer, and several workers can
    // format a date at once.
    gmtime_r(&seconds, &parts);
    char text[40];
    // tm counts weekdays from Sunday as 0 and months from January as 0, which the two tables
    // follow, and years from 1900. The text is 29 characters long, well within the buffer.
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", days[parts.tm_wday], parts.tm_mday,
                  months[parts.tm_mon], parts.tm_year + 1900, parts.tm_hour, parts.tm_min, parts.tm_sec);
    return text;
}

// 32 random bytes written as 64 lowercase hex digits, the very form loadSessions() accepts. It
// throws when no random bytes can be had, so no predictable token is handed out.
std::string randomToken()
{
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw std::runtime_error("stand-in: no random bytes for a session");
    static constexpr char hex[] = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bytes) {
        token += hex[byte >> 4];
        token += hex[byte & 0xf];
    }
    return token;
}

std::optional<std::string> readFile(const std::filesystem::path &path)
{
    std::error_code error;
    // With an error_code the check reports a missing path as false instead of throwing. Folders
    // are turned down too.
    if (!std::filesystem::is_regular_file(path, error))
        return std::nullopt;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

// The fixture names a backend path may answer from: the path itself, then the path with
// the id segment of the service's id paths written "_id_".
std::vector<std::string> fixtureNames(const std::string &apiPath)
{
    // Static, so the patterns are compiled once and not for each request.
    static const std::pair<std::regex, const char *> idPaths[] = {
        {std::regex("^/brain/recovery/cycles/[^/]+$"), "/brain/recovery/cycles/_id_"},
        {std::regex("^/brain/recovery/proposals/[^/]+/review$"), "/brain/recovery/proposals/_id_/review"},
        {std::regex("^/connect/changes/[^/]+/apply$"), "/connect/changes/_id_/apply"},
        {std::regex("^/connect/changes/[^/]+/cancel$"), "/connect/changes/_id_/cancel"},
    };
    // The exact path comes first, so a fixture written for one id wins over the shared "_id_" one.
    std::vector<std::string> names{apiPath};
    for (const auto &[pattern, name] : idPaths) {
        // A path that already says "_id_" matches its own pattern; the second test keeps it from
        // being listed twice.
        if (std::regex_match(apiPath, pattern) && apiPath != name)
            names.emplace_back(name);
    }
    return names;
}

// The app's own colours and type, so the pages read as part of it.
constexpr std::string_view pageStyle =
    "<style>\n"
    ":root{color-scheme:dark}\n"
    "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
    "background:#121211;color:#f4f3ee;font:13px/1.5 system-ui,'DejaVu Sans',sans-serif}\n"
    "main{width:340px;padding:28px;background:#1b1b1a;border:1px solid rgba(255,255,255,.1);"
    "border-radius:12px}\n"
    ".brand{display:flex;align-items:center;gap:8px;font-weight:600;font-size:15px;margin-bottom:18px}\n"
    ".mark{width:22px;height:22px;border-radius:6px;background:#f0883e;color:#121211;display:flex;"
    "align-items:center;justify-content:center;font-weight:700}\n"
    "h1{font-size:22px;margin:0 0 6px}\n"
    "p{color:#9a9890;margin:0 0 14px}\n"
    "label{display:block;color:#9a9890;margin:0 0 12px}\n"
    "input{display:block;box-sizing:border-box;width:100%;margin-top:4px;padding:8px 10px;"
    "background:#222220;color:#f4f3ee;border:1px solid rgba(255,255,255,.1);border-radius:8px;font:inherit}\n"
    "input:focus{outline:2px solid rgba(240,136,62,.65);border-color:transparent}\n"
    "button,.button{display:inline-block;box-sizing:border-box;width:100%;padding:9px 12px;border:0;"
    "border-radius:8px;background:#f0883e;color:#121211;font:inherit;font-weight:600;text-align:center;"
    "text-decoration:none;cursor:pointer}\n"
    ".quiet{background:#222220;color:#f4f3ee;border:1px solid rgba(255,255,255,.1)}\n"
    "[role=alert]{color:#e5806b}\n"
    "small{display:block;color:#6b6a64;margin-top:16px}\n"
    "a{color:#f0883e}\n"
    "</style>\n";

// Wraps a body in the common page frame. The title is escaped here but the body goes in as it is,
// so callers escape whatever they put into it from a request.
std::string page(std::string_view title, std::string_view body)
{
    return "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width\"><title>"
           + htmlEscaped(title) + " · Kivo Ads</title>\n" + std::string(pageStyle) + "</head>\n<body><main>\n"
           + "<div class=\"brand\"><span class=\"mark\" aria-hidden=\"true\">K</span>Kivo Ads</div>\n"
           + std::string(body) + "\n</main></body></html>\n";
}

// An address kept in the sessions file and shown back: one line, no tabs, an "@" inside.
bool usableEmail(const std::string &email)
{
    const auto at = email.find('@');
    // "a@b" passes, while "@b" and "a@" do not. The cast keeps the bytes of UTF-8 letters,
    // negative as signed chars, from counting as control characters.
    return email.size() <= 254 && at != std::string::npos && at > 0 && at + 1 < email.size()
           && std::none_of(email.begin(), email.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// Only a path of this origin may follow a sign-in; anything else goes to the dashboard.
std::string safeCallback(const std::string &callback)
{
    // Browsers read "//host" as another host and treat a backslash like a slash, so both are
    // turned down. An empty callback ends at the dashboard as well.
    if (!startsWith(callback, "/") || startsWith(callback, "//") || callback.find('\\') != std::string::npos)
        return "/dashboard";
    return callback;
}

// The sign-in form, with a message above it when the attempt before was refused.
std::string loginPage(const std::string &callback, bool failed)
{
    std::string body = "<h1>Sign in</h1>\n"
                       "<p>This is the local stand-in of the service: any e-mail address and password "
                       "sign in.</p>\n";
    if (failed)
        body += "<p role=\"alert\">Enter an e-mail address and a password.</p>\n";
    // The callback travels in the form's address, as the fields carry just e-mail and password. It
    // is encoded twice: as a query value, so that an "&" in it stays part of it, and then for the
    // HTML attribute.
    body += "<form method=\"post\" action=\"/login?callbackUrl=" + htmlEscaped(percentEncoded(callback))
            + "\">\n"
              "<label>E-mail <input name=\"email\" type=\"email\" autocomplete=\"username\" required "
              "autofocus></label>\n"
              "<label>Password <input name=\"password\" type=\"password\" autocomplete=\"current-password\" "
              "required></label>\n"
              "<button type=\"submit\">Sign in</button>\n</form>\n"
              "<small>Nothing you type leaves this computer.</small>";
    return page("Sign in", body);
}

} // namespace

// Header names compare without regard to case. If a header was sent more than once, the first
// value is returned.
std::optional<std::string> StandInRequest::header(std::string_view name) const
{
    for (const auto &[key, value] : headers) {
        if (equalsIgnoringCase(key, name))
            return value;
    }
    return std::nullopt;
}

// Everything the handlers need, kept behind one pointer so that it stays in place while worker
// threads use it.
struct StandInService::Impl
{
    struct Redirect
    {
        std::string location;
        int status;
    };
    struct Answer
    {
        int status;
        std::string body;
    };
    // The size counts the body before compression, so a small gzip answer can stand for a very
    // large one.
    struct Stream
    {
        std::size_t bytes;
        bool compressed;
    };

    Options options;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;

    // Guards the error, the flags, the scripted maps, the sessions and the log. Handlers copy what
    // they need under it and answer after letting go.
    mutable std::mutex mutex;
    // Notified by release() and stop(); requests held by a delay wait on it.
    std::condition_variable wake;
    std::string error;
    bool stopping = false;
    // Set by requireRenewal() and lifted by a successful POST to the refresh path.
    bool renewalRequired = false;
    std::map<std::string, std::chrono::milliseconds> delays;
    // Counts the releases of each path, so a waiter sees its own path's release even
    // when the path is delayed again before it wakes.
    std::map<std::string, unsigned> releases;
    std::map<std::string, Redirect> redirects;
    // By method and full request path, with the "/api/v1" part. The maps of delays, redirects and
    // streams go by the full path alone.
    std::map<std::pair<std::string, std::string>, Answer> answers;
    std::map<std::string, Stream> streams;
    // Bytes given out for each path, counted before compression.
    std::map<std::string, std::size_t> streamed;
    // Session token to the e-mail signed in with ("" for sessions opened by a test).
    std::map<std::string, std::string> sessions;
    std::vector<StandInRequest> log;
    std::unique_ptr<StandInModel> model;

    // A test can supply its own clock, which then drives the Date header and the model's figures.
    std::chrono::system_clock::time_point now() const
    {
        return options.clock ? options.clock() : std::chrono::system_clock::now();
    }
    void handle(const httplib::Request &request, httplib::Response &response);
    std::optional<std::string> sessionOf(const httplib::Request &request) const;
    void record(const httplib::Request &request, bool signedIn);
    void waitIfDelayed(const std::string &path);
    void serveBackend(const httplib::Request &request, httplib::Response &response,
                      const std::optional<std::string> &session);
    void serveStream(const std::string &path, Stream stream, httplib::Response &response);
    void servePage(const httplib::Request &request, httplib::Response &response,
                   const std::optional<std::string> &session);
    std::optional<std::string> fixture(const std::string &apiPath, const std::string &method,
                                       const std::string &brandID) const;
    // The fixture file's answer alone, placeholders of dates and the business filled.
    static std::optional<std::string> fileAnswer(const std::string &fixturesDir, const std::string &method,
                                                 const std::string &apiPath, const std::string &brandID);
    std::string openSession(const std::string &email);
    void endSession(const std::string &token);
    void loadSessions();
    void saveSessions() const;
};

// The token of the first cookie that names a live session. A request may carry several Cookie
// headers with several cookies each, so it looks through all of them.
std::optional<std::string> StandInService::Impl::sessionOf(const httplib::Request &request) const
{
    const std::string prefix = std::string(sessionCookie) + "=";
    const std::size_t count = request.get_header_value_count("Cookie");
    std::lock_guard lock(mutex);
    for (std::size_t i = 0; i < count; ++i) {
        std::istringstream cookies(request.get_header_value("Cookie", i));
        for (std::string cookie; std::getline(cookies, cookie, ';');) {
            // Cookies are parted by "; ", so all but the first start with a space.
            const auto start = cookie.find_first_not_of(' ');
            if (start == std::string::npos)
                continue;
            cookie.erase(0, start);
            // An ended or unknown token is passed over, not taken as the result, so a live one
            // later in the header still counts.
            if (startsWith(cookie, prefix) && sessions.count(cookie.substr(prefix.size())) > 0)
                return cookie.substr(prefix.size());
        }
    }
    return std::nullopt;
}

// Adds the request to the log that requests() returns. The cookie header is left out, as it holds
// the session token; `signedIn` says what it amounted to.
void StandInService::Impl::record(const httplib::Request &request, bool signedIn)
{
    StandInRequest entry;
    entry.method = request.method;
    entry.path = request.path;
    // Taken from the raw target, so the log shows the query as it was sent, still percent-encoded.
    if (const auto mark = request.target.find('?'); mark != std::string::npos)
        entry.query = request.target.substr(mark + 1);
    // httplib adds the addresses as headers; they were never sent.
    static constexpr std::string_view dropped[] = {"Cookie", "REMOTE_ADDR", "REMOTE_PORT", "LOCAL_ADDR", "LOCAL_PORT"};
    for (const auto &[name, value] : request.headers) {
        // The capture gives the name anew, since a structured binding cannot be captured directly
        // in C++17.
        if (std::none_of(std::begin(dropped), std::end(dropped),
                         [&name = name](std::string_view drop) { return equalsIgnoringCase(name, drop); }))
            entry.headers.emplace_back(name, value);
    }
    // Only backend bodies: the sign-in form's carries a password.
    if (isBackend(request.path))
        entry.body = request.body;
    entry.signedIn = signedIn;
    std::lock_guard lock(mutex);
    log.push_back(std::move(entry));
}

// Holds a request on a delayed path until the time is up, the path is released or the server
// stops.
void StandInService::Impl::waitIfDelayed(const std::string &path)
{
    std::unique_lock lock(mutex);
    const auto found = delays.find(path);
    if (found == delays.end())
        return;
    // The count is noted before the wait. If it is 2 now, a release makes it 3 and the request
    // goes on, even if delay() has been called again meanwhile.
    const unsigned released = releases[path];
    // The wait lets go of the mutex, so other requests and release() can run. The condition also
    // sends a spurious wake back to waiting.
    wake.wait_for(lock, found->second, [&] { return stopping || releases[path] != released; });
}

// Runs on a worker thread for each request. The session is looked up before the wait, so one that
// ends during a delay still counts as signed in for this request.
void StandInService::Impl::handle(const httplib::Request &request, httplib::Response &response)
{
    const auto session = sessionOf(request);
    const bool signedIn = session.has_value();
    // Logged before the wait, so a test can see that a request has arrived while it is still being
    // held.
    record(request, signedIn);
    waitIfDelayed(request.path);
    response.set_header("Date", httpDate(now()));

    std::optional<Redirect> redirect;
    {
        // Copied out under the lock, so the answer is written without holding it.
        std::lock_guard lock(mutex);
        if (const auto found = redirects.find(request.path); found != redirects.end())
            redirect = found->second;
    }
    // A scripted redirect comes before backend and pages alike and asks for no session.
    if (redirect) {
        response.status = redirect->status;
        response.set_header("Location", redirect->location);
    } else if (isBackend(request.path)) {
        serveBackend(request, response, session);
    } else {
        servePage(request, response, session);
    }

    if (options.printRequests) {
        std::printf("%s %s %d\n", StandInText::printable(request.method).c_str(),
                    StandInText::printable(request.path).c_str(), response.status);
        // Output to a pipe or file is buffered; flushing shows each line as its request is
        // answered.
        std::fflush(stdout);
    }
}

// Answers a backend path from the first source that has something: a scripted stream, a scripted
// answer, the model, a fixture file and at last 404. The session checks come before all of them,
// so a scripted path also answers 401 without a session.
void StandInService::Impl::serveBackend(const httplib::Request &request, httplib::Response &response,
                                        const std::optional<std::string> &session)
{
    const bool signedIn = session.has_value();
    // "/api/v1/auth/me" becomes "/auth/me", the form in which the model and the fixtures name
    // paths.
    const std::string apiPath = request.path.substr(apiBase.size());
    const bool renewal = apiPath == "/auth/refresh";
    response.set_header("Cache-Control", "no-store");
    const auto answerWith = [&response](int status, const std::string &body) {
        response.status = status;
        response.set_content(body, "application/json");
    };

    std::optional<Answer> given;
    std::optional<Stream> stream;
    std::string email;
    {
        std::lock_guard lock(mutex);
        if (apiPath != "/health" && !signedIn)
            return answerWith(401, R"({"detail":"Not authenticated"})");
        // Once renewal is required, just the health check and the refresh itself get past this
        // point.
        if (apiPath != "/health" && renewalRequired && !renewal)
            return answerWith(401, R"({"detail":"Session expired"})");
        if (const auto found = streams.find(request.path); found != streams.end())
            stream = found->second;
        if (const auto found = answers.find({request.method, request.path}); found != answers.end())
            given = found->second;
        if (session) {
            // The session may have ended since it was looked up, and sessions opened by a test can
            // have no address. In both cases the e-mail stays empty.
            if (const auto found = sessions.find(*session); found != sessions.end())
                email = found->second;
        }
    }

    if (stream)
        return serveStream(request.path, *stream, response);

    std::optional<StandInModel::Reply> modelled;
    // A scripted answer keeps the model out of it, so a POST answered by script changes nothing in
    // the model.
    if (!given) {
        StandInModel::Query query;
        for (const auto &[key, value] : request.params)
            query.emplace(key, value);
        // Without an address there is no user to describe, and the path goes through read() like
        // any other GET.
        if (apiPath == "/auth/me" && request.method == "GET" && !email.empty())
            modelled = model->user(email, now());
        else if (request.method == "GET")
            modelled = model->read(apiPath, query, now(), email);
        else if (request.method == "POST")
            modelled = model->write(apiPath, query, request.body, now(), email);
    }

    if (given) {
        answerWith(given->status, given->body);
    } else if (modelled) {
        // A refusal by the model is an answer too; the fixture file is tried only if the model has
        // no reply.
        answerWith(modelled->status, modelled->body);
    } else if (const auto body = fixture(apiPath, request.method, request.get_param_value("brand_id"))) {
        answerWith(200, *body);
    } else {
        answerWith(404, R"({"detail":"Not Found"})");
    }

    // The flag falls only if the refresh succeeded. A test that scripts a 401 for the refresh path
    // keeps the client locked out.
    if (renewal && request.method == "POST" && response.status >= 200 && response.status < 300) {
        std::lock_guard lock(mutex);
        renewalRequired = false;
    }
}

namespace {

// Deflates a body of 'x' bytes piece by piece into one gzip stream.
class GzipBody
{
public:
    // 15 is zlib's largest window, and the 16 added to it asks for a gzip wrapper in place of
    // zlib's own.
    explicit GzipBody(std::size_t bytes) : m_left(bytes)
    {
        deflateInit2(&m_stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    }
    ~GzipBody() { deflateEnd(&m_stream); }
    // Not copyable: two objects would end the same zlib state twice.
    GzipBody(const GzipBody &) = delete;
    GzipBody &operator=(const GzipBody &) = delete;

    // The next compressed piece; `fed` grows by the bytes taken in. Empty at the end.
    std::string next(std::size_t &fed)
    {
        // The same 1 MiB block is fed again and again, so memory stays flat however large the body
        // is.
        static const std::string block(1 << 20, 'x');
        std::string out(64 * 1024, '\0');
        for (;;) {
            // Refills once zlib has used up its input. A body of 2.5 MiB goes in as 1, 1 and 0.5
            // MiB, and `fed` grows by the same steps.
            if (m_stream.avail_in == 0 && m_left > 0) {
                const std::size_t size = std::min(block.size(), m_left);
                // zlib's input pointer is not const unless asked for, yet deflate only reads from
                // it.
                m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(block.data()));
                m_stream.avail_in = static_cast<uInt>(size);
                m_left -= size;
                fed += size;
            }
            // Finishing may begin only when the last input is used up, as no more can be added
            // after it. An empty body finishes on the first pass and still gives a valid gzip
            // stream.
            const int flush = m_left == 0 && m_stream.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH;
            m_stream.next_out = reinterpret_cast<Bytef *>(out.data());
            m_stream.avail_out = static_cast<uInt>(out.size());
            const int result = deflate(&m_stream, flush);
            out.resize(out.size() - m_stream.avail_out);
            // zlib may take input and hold it back without output. Returning then would look like
            // the end to the caller, so the loop feeds more; an empty piece is returned only when
            // deflate no longer reports Z_OK.
            if (!out.empty() || result != Z_OK)
                return out;
            out.resize(64 * 1024);
        }
    }

private:
    // Zeroed, which makes zlib use its default allocators.
    z_stream m_stream{};
    std::size_t m_left;
};

} // namespace

// Sets up a chunked body of the scripted size. httplib asks for the pieces after this method has
// returned, so the providers own all they use.
void StandInService::Impl::serveStream(const std::string &path, Stream stream, httplib::Response &response)
{
    response.status = 200;
    // Takes the path by value because it outlives the caller's reference, and locks for itself
    // because it runs during sending.
    const auto count = [this, path](std::size_t bytes) {
        std::lock_guard lock(mutex);
        streamed[path] += bytes;
    };
    // A type httplib does not compress itself.
    const std::string type = "application/octet-stream";
    if (!stream.compressed) {
        // `left` belongs to the provider and shrinks from call to call, so each request streams
        // its own full body.
        response.set_chunked_content_provider(
            type, [count, left = stream.bytes](std::size_t, httplib::DataSink &sink) mutable {
                static const std::string block(64 * 1024, 'x');
                if (left == 0) {
                    sink.done();
                    return true;
                }
                const std::size_t size = std::min(block.size(), left);
                // A failed write means the client has gone. Returning false ends the answer, and
                // this piece is not counted.
                if (!sink.write(block.data(), size))
                    return false;
                left -= size;
                count(size);
                return true;
            });
        return;
    }
    // Set by hand, as the body is already compressed when httplib gets it.
    response.set_header("Content-Encoding", "gzip");
    // Shared, because httplib keeps the provider in a std::function, which must be copyable, and a
    // GzipBody is not.
    auto body = std::make_shared<GzipBody>(stream.bytes);
    response.set_chunked_content_provider(type, [count, body](std::size_t, httplib::DataSink &sink) {
        std::size_t fed = 0;
        const std::string piece = body->next(fed);
        // Counts what went into the compressor before the piece is written, so this figure can run
        // ahead of what the client has received.
        count(fed);
        if (piece.empty()) {
            sink.done();
            return true;
        }
        return sink.write(piece.data(), piece.size());
    });
}

std::optional<std::string> StandInService::Impl::fixture(const std::string &apiPath, const std::string &method,
                                                         const std::string &brandID) const
{
    return fileAnswer(options.fixturesDir, method, apiPath, brandID);
}

std::optional<std::string> StandInService::fixtureAnswer(const std::string &fixturesDir, const std::string &method,
                                                         const std::string &apiPath, const std::string &brandID)
{
    // A fresh model, as a stand-in that has seen no writes: its figures fill the texts too.
    StandInModel model(fixturesDir);
    const auto now = std::chrono::system_clock::now();
    std::optional<StandInModel::Reply> modelled;
    // Only a GET is asked of the model; other methods go straight to the fixture file.
    if (method == "GET")
        modelled = model.read(apiPath, {{"brand_id", brandID}}, now);
    // A refusal is not returned here, since the caller gets a body without a status. The file is
    // tried instead.
    if (modelled && modelled->status == 200)
        return modelled->body;
    return Impl::fileAnswer(fixturesDir, method, apiPath, brandID);
}

std::optional<std::string> StandInService::Impl::fileAnswer(const std::string &fixturesDir, const std::string &method,
                                                            const std::string &apiPath, const std::string &brandID)
{
    // The path picks a file: nothing but plain segments may reach the file system.
    static const std::regex plainPath("^(/[A-Za-z0-9_-]+)+$");
    static const std::regex plainID("^[A-Za-z0-9_-]{1,128}$");
    // The pattern has no dot, so "/../x" cannot climb out of the fixtures folder.
    if (!std::regex_match(apiPath, plainPath))
        return std::nullopt;
    const std::string suffix = method == "POST" ? ".post.json" : ".json";
    // A business id with other characters does not become part of a file name; the shared fixture
    // is used.
    const bool brandFixture = std::regex_match(brandID, plainID);
    const std::filesystem::path root(fixturesDir);
    for (const std::string &name : fixtureNames(apiPath)) {
        std::optional<std::string> text;
        // The leading slash is cut off below because joining an absolute path to `root` would
        // replace it.
        if (brandFixture)
            text = readFile(root / (name.substr(1) + "@" + brandID + suffix));
        if (!text)
            text = readFile(root / (name.substr(1) + suffix));
        if (text)
            return FixtureText::filled(*text, brandID, std::chrono::system_clock::now());
    }
    return std::nullopt;
}

// Serves the few web pages: sign-in, dashboard, sign-out and start page. Paths other than these
// get a 404 page.
void StandInService::Impl::servePage(const httplib::Request &request, httplib::Response &response,
                                     const std::optional<std::string> &session)
{
    const bool signedIn = session.has_value();
    const std::string &path = request.path;
    const auto html = [&response](int status, const std::string &body) {
        response.status = status;
        response.set_content(body, "text/html; charset=utf-8");
    };

    if (path == "/login") {
        const std::string callback = safeCallback(request.get_param_value("callbackUrl"));
        // Showing the form changes nothing; a session is opened by a POST alone.
        if (request.method != "POST")
            return html(200, loginPage(callback, false));
        // httplib puts the fields of a posted form among the parameters, next to those of the
        // query.
        const std::string email = request.get_param_value("email");
        if (!usableEmail(email) || request.get_param_value("password").empty())
            return html(401, loginPage(callback, true));
        // The session cookie lasts 30 days (2,592,000 seconds), is hidden from scripts and is sent
        // over HTTPS alone.
        response.set_header("Set-Cookie", std::string(sessionCookie) + "=" + openSession(email)
                                              + "; Path=/; Max-Age=2592000; HttpOnly; Secure; SameSite=Lax");
        // 303 makes the browser fetch the callback with GET, so reloading that page does not post
        // the password again.
        response.status = 303;
        response.set_header("Location", callback);
        return;
    }
    // The slash in the second test keeps "/dashboards" out while letting in the pages below the
    // dashboard.
    if (path == "/dashboard" || startsWith(path, "/dashboard/")) {
        if (!signedIn) {
            response.status = 302;
            // The path asked for goes along as the callback, so signing in leads back to it.
            response.set_header("Location", "/login?callbackUrl=" + percentEncoded(path));
            return;
        }
        std::string email;
        {
            std::lock_guard lock(mutex);
            if (const auto found = sessions.find(*session); found != sessions.end())
                email = found->second;
        }
        return html(200, page("Dashboard",
                              "<h1>Dashboard</h1>\n<p>"
                                  + (email.empty() ? std::string("Signed in") : "Signed in as " + htmlEscaped(email))
                                  + " on the local stand-in of the service. The web dashboard is not part of "
                                    "it: the desktop app shows every figure.</p>\n<p>This page is "
                                  + htmlEscaped(path)
                                  + ".</p>\n<form method=\"post\" action=\"/logout\">"
                                    "<button class=\"quiet\" type=\"submit\">Sign out</button></form>"));
    }
    if (path == "/logout") {
        // The session is ended on this side as well, so a copy of the cookie stops working. A
        // visitor without a session is sent on all the same.
        if (session)
            endSession(*session);
        // Max-Age=0 makes the browser drop the cookie; name and path must be those it was set
        // with.
        response.set_header("Set-Cookie",
                            std::string(sessionCookie) + "=; Path=/; Max-Age=0; HttpOnly; Secure; SameSite=Lax");
        response.status = 303;
        response.set_header("Location", "/login?callbackUrl=%2Fdashboard");
        return;
    }
    if (path == "/")
        return html(200,
                    page("Kivo Ads", "<h1>Kivo Ads</h1>\n<p>The local stand-in of the service.</p>\n"
                                     "<p><a class=\"button\" href=\"/login?callbackUrl=%2Fdashboard\">Sign in</a></p>"
                                     "<p><a href=\"/dashboard\">Dashboard</a></p>"));
    html(404, page("Not found", "<h1>Not found</h1>\n<p>The stand-in has no page here.</p>"));
}

// Makes a session and returns its token. Signing in and the public openSession() both come through
// here.
std::string StandInService::Impl::openSession(const std::string &email)
{
    std::string token = randomToken();
    std::lock_guard lock(mutex);
    sessions[token] = email;
    // saveSessions() takes no lock of its own and relies on the one held here.
    saveSessions();
    return token;
}

void StandInService::Impl::endSession(const std::string &token)
{
    std::lock_guard lock(mutex);
    // The file is rewritten only if the token was known.
    if (sessions.erase(token) > 0)
        saveSessions();
}

// One session a line: the token, a tab and the e-mail address.
void StandInService::Impl::loadSessions()
{
    // Without a sessions file, sessions last as long as this object.
    if (options.sessionsFile.empty())
        return;
    std::ifstream file(options.sessionsFile);
    static const std::regex line("^([0-9a-f]{64})\t(.*)$");
    std::smatch match;
    for (std::string text; std::getline(file, text);) {
        // Lines of another form are skipped. An empty address is accepted, as test sessions are
        // saved that way. No lock is needed, for this runs in the constructor before any worker
        // exists.
        if (std::regex_match(text, match, line) && (match[2].length() == 0 || usableEmail(match[2].str())))
            sessions[match[1].str()] = match[2].str();
    }
}

// Written whole and renamed into place, readable by its owner alone: it holds live sessions.
void StandInService::Impl::saveSessions() const
{
    if (options.sessionsFile.empty())
        return;
    // Reads the sessions without locking, since std::mutex cannot be taken twice by one thread;
    // each caller holds it already.
    std::string content;
    for (const auto &[token, email] : sessions)
        content += token + "\t" + email + "\n";
    // A failed save is just reported; the sessions go on working in memory.
    if (!keepFile(options.sessionsFile, content))
        std::fprintf(stderr, "kivo-standin: cannot keep sessions in %s\n", options.sessionsFile.c_str());
}

// The folder is a macro that the build must define.
std::string StandInService::defaultFixturesDir()
{
    return KIVO_STANDIN_FIXTURES_DIR;
}

StandInService::StandInService() : StandInService(Options{})
{}

// Prepares the model and the saved sessions but opens no port; that waits for start(). The options
// are moved in first, as the lines after read them from there.
StandInService::StandInService(Options options) : d(std::make_unique<Impl>())
{
    d->options = std::move(options);
    d->model = std::make_unique<StandInModel>(d->options.fixturesDir, d->options.writesFile);
    d->loadSessions();
}

// The handlers hold a bare pointer to the Impl, so the server thread must have ended before it is
// destroyed.
StandInService::~StandInService()
{
    stop();
}

// Brings the server up and returns whether it serves; on failure error() tells why. With a server
// already there it reports that one's state and sets up nothing new.
bool StandInService::start()
{
    if (d->server)
        return d->server->is_running();
    // Dropping the server lets a later start() try again from the beginning.
    const auto fail = [this](std::string why) {
        std::lock_guard lock(d->mutex);
        d->error = std::move(why);
        d->server.reset();
        return false;
    };

    try {
        // With neither file given, a certificate for the service's host name is made on the spot.
        // If either is given, both are handed to httplib, and is_valid() below finds out whether
        // they can be used.
        if (d->options.certificateFile.empty() && d->options.keyFile.empty()) {
            const auto certificate = SelfSignedCertificate::make(std::string(serviceHost));
            d->server = std::make_unique<httplib::SSLServer>(certificate.certificate(), certificate.key());
        } else {
            d->server =
                std::make_unique<httplib::SSLServer>(d->options.certificateFile.c_str(), d->options.keyFile.c_str());
        }
    } catch (const std::exception &error) {
        return fail(error.what());
    }
    if (!d->server->is_valid())
        return fail("the certificate or key cannot be used");
    // A client that goes away in the middle of a long answer ends that answer, not the
    // process: TLS writes to a closed socket would raise SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);

    // Chromium keeps up to six connections open, each holding a worker while it idles.
    d->server->new_task_queue = [] { return new httplib::ThreadPool(16); };
    // An idle connection gives its worker back after two seconds.
    d->server->set_keep_alive_timeout(2);
    // Headers and body go out in separate writes: without this every answer waits out
    // the browser's delayed acknowledgement (some 40 ms).
    d->server->set_tcp_nodelay(true);
    const auto handler = [impl = d.get()](const httplib::Request &request, httplib::Response &response) {
        impl->handle(request, response);
    };
    // One handler takes all paths, and handle() sorts them. It must be in place before the loop
    // starts below.
    d->server->Get(".*", handler);
    d->server->Post(".*", handler);

    const std::string &host = d->options.host;
    // Port 0 lets the system pick a free one, which port() then reports. Either way a failed bind
    // ends as a port that is not positive.
    if (d->options.port == 0) {
        d->port = d->server->bind_to_any_port(host);
    } else {
        d->port = d->server->bind_to_port(host, d->options.port) ? d->options.port : -1;
    }
    if (d->port <= 0) {
        return fail("cannot listen on " + host + ":" + std::to_string(d->options.port)
                    + " (in use, or a privileged port outside a private network namespace)");
    }

    {
        // Cleared before serving starts: after an earlier stop() it would still be set, and delays
        // would end at once.
        std::lock_guard lock(d->mutex);
        d->stopping = false;
    }
    // stop() only reaches a server whose loop runs.
    if (!serveOn(*d->server, d->thread))
        return fail("the server did not start serving on " + host + ":" + std::to_string(d->port));
    return true;
}

// Ends the server in a fixed order and can be called again, or without a start(), to no effect.
void StandInService::stop()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    // Held requests are let go first. Otherwise the shutdown would have to wait for their delays
    // to run out.
    d->wake.notify_all();
    if (d->server)
        d->server->stop();
    if (d->thread.joinable())
        d->thread.join();
    // Comes after the join, because the thread runs the server's loop until then.
    d->server.reset();
}

std::string StandInService::error() const
{
    std::lock_guard lock(d->mutex);
    return d->error;
}

// 0 before the first start(). With port 0 in the options, this is how a test learns the port to
// connect to.
int StandInService::port() const
{
    return d->port;
}

// From here on backend paths answer 401 "Session expired" until the client has renewed its
// session. The session itself stays.
void StandInService::requireRenewal()
{
    std::lock_guard lock(d->mutex);
    d->renewalRequired = true;
}

// Applies to requests that arrive after this call. The path is the full one, with "/api/v1" for
// the backend.
void StandInService::delay(const std::string &path, std::chrono::milliseconds duration)
{
    std::lock_guard lock(d->mutex);
    d->delays[path] = duration;
}

// Ends a path's delay and lets go the requests it is holding.
void StandInService::release(const std::string &path)
{
    {
        std::lock_guard lock(d->mutex);
        d->delays.erase(path);
        // Raised under the same lock as the erase, so a waiter sees both changes together.
        ++d->releases[path];
    }
    // Wakes all waiters, since those of different paths share one condition; the ones not meant go
    // back to waiting.
    d->wake.notify_all();
}

void StandInService::redirect(const std::string &path, const std::string &location, int status)
{
    std::lock_guard lock(d->mutex);
    d->redirects[path] = {location, status};
}

// Fixes the reply for one method and path; a second call for the same pair replaces the first.
// Requests still need a session.
void StandInService::answer(const std::string &method, const std::string &path, int status, std::string body)
{
    std::lock_guard lock(d->mutex);
    d->answers[{method, path}] = {status, std::move(body)};
}

// Backend paths alone are looked up among the streams, and whatever the method. The size is that
// of the body before compression.
void StandInService::stream(const std::string &path, std::size_t bytes, bool compressed)
{
    std::lock_guard lock(d->mutex);
    d->streams[path] = {bytes, compressed};
}

std::size_t StandInService::streamed(const std::string &path) const
{
    std::lock_guard lock(d->mutex);
    const auto found = d->streamed.find(path);
    // Looked up with find(), so asking about a path that has not streamed gives 0 without adding
    // an entry.
    return found == d->streamed.end() ? 0 : found->second;
}

// Signs everyone out, in the sessions file too, so the next backend request gets a 401 even though
// the client still sends its cookie.
void StandInService::dropSessions()
{
    std::lock_guard lock(d->mutex);
    d->sessions.clear();
    d->saveSessions();
}

// Signs in without the login page; a test can send the returned token as the session cookie.
std::string StandInService::openSession(const std::string &email)
{
    return d->openSession(email);
}

// Takes back scripts, log and the model's writes between tests. The server keeps running and
// sessions stay open. The release counts stay as well, since a waiting request compares against
// them.
void StandInService::reset()
{
    std::lock_guard lock(d->mutex);
    d->renewalRequired = false;
    d->delays.clear();
    d->redirects.clear();
    d->answers.clear();
    d->streams.clear();
    d->streamed.clear();
    d->log.clear();
    d->model->forgetWrites();
}

// Returns a copy, so the caller can go through it while new requests are being logged.
std::vector<StandInRequest> StandInService::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->log;
}

void StandInService::clearRequests()
{
    std::lock_guard lock(d->mutex);
    d->log.clear();
}

} // namespace kivo::test
