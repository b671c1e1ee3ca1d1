// The stand-in as its tests reach it: over HTTPS on loopback, signed in through its form,
// on a clock the test sets.
#pragma once

#include "StandInService.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <memory>
#include <string>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

using Clock = std::chrono::system_clock;

// The trailing Z in the text makes Qt read it as UTC; without it the time would be taken as local
// to the machine running the tests.
inline Clock::time_point at(const char *utc)
{
    return Clock::from_time_t(QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toSecsSinceEpoch());
}

class StandIn
{
public:
    // Port 0 lets the system pick a free port, so port() is read after start(). The sign-in comes
    // last because it needs the client.
    explicit StandIn(Clock::time_point now, std::string sessionsFile = {}, std::string writesFile = {}) : clock(now)
    {
        StandInService::Options options;
        options.port = 0;
        // The callback holds this object's address and reads the clock on each call, so a time
        // stored later takes effect without a restart.
        options.clock = [this] { return clock.load(); };
        options.sessionsFile = std::move(sessionsFile);
        options.writesFile = std::move(writesFile);
        service = std::make_unique<StandInService>(options);
        EXPECT_TRUE(service->start()) << service->error();
        http = std::make_unique<httplib::SSLClient>("127.0.0.1", service->port());
        http->enable_server_certificate_verification(false);
        cookie = signIn("asha.rao@example.com");
    }

    // The email goes into the form body as given, so a character with a meaning there, such as &
    // or +, must already be encoded.
    std::string signIn(const std::string &email)
    {
        const auto result = http->Post("/login?callbackUrl=%2Fdashboard", "email=" + email + "&password=pw",
                                       "application/x-www-form-urlencoded");
        EXPECT_TRUE(result && result->status == 303);
        if (!result)
            return {};
        const std::string setCookie = result->get_header_value("Set-Cookie");
        // Keeps the name=value pair and drops the attributes: "a=b; Path=/" gives "a=b". Without a
        // semicolon the whole header is kept.
        return setCookie.substr(0, setCookie.find(';'));
    }

    // The path starts after /api/v1. A wrong status is recorded as a failure, yet the body is
    // still returned.
    QJsonObject get(const std::string &path, int expected = 200)
    {
        const auto result = http->Get(("/api/v1" + path).c_str(), {{"Cookie", cookie}});
        EXPECT_TRUE(result);
        if (!result)
            return {};
        EXPECT_EQ(result->status, expected) << path << " " << result->body;
        return QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object();
    }

    // Hands the status back unchecked, so callers can expect refusals; -1 means no response came.
    std::pair<int, QJsonObject> post(const std::string &path, const QJsonObject &body)
    {
        const auto result = http->Post(("/api/v1" + path).c_str(), {{"Cookie", cookie}},
                                       QJsonDocument(body).toJson().toStdString(), "application/json");
        EXPECT_TRUE(result);
        if (!result)
            return {-1, {}};
        return {result->status, QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object()};
    }

    // The service's clock, which its threads read.
    std::atomic<Clock::time_point> clock;
    // Declared after the clock, so it is destroyed while the clock still exists.
    std::unique_ptr<StandInService> service;
    std::unique_ptr<httplib::SSLClient> http;
    std::string cookie;
};

// Gives an empty object when data is missing or is an array; list answers are read with toArray()
// instead.
inline QJsonObject dataOf(const QJsonObject &answer)
{
    return answer.value(u"data"_s).toObject();
}

} // namespace kivo::test
