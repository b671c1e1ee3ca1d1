#pragma once

#include <memory>
#include <string>

namespace kivo::test {

class StandInService;

// The stand-in's switches over plain HTTP on loopback, for a test that runs the stand-in
// as a separate process (kivo-standin --control-port N):
//   POST /require-renewal
//   POST /delay?path=/api/v1/auth/me&ms=30000
//   POST /redirect?path=...&location=...[&status=302]
//   POST /answer?method=GET&path=...&status=500        (the request body is the answer)
//   POST /drop-sessions
//   POST /open-session                                  -> {"name": ..., "value": ...}
//   POST /reset
//   GET  /requests                                      -> the request log as JSON
//   DELETE /requests
// httplib refuses a POST without Content-Length: send a body, even an empty one.
class StandInControl
{
public:
    explicit StandInControl(StandInService &service);
    ~StandInControl();
    StandInControl(const StandInControl &) = delete;
    StandInControl &operator=(const StandInControl &) = delete;

    // port 0: any free port. False, with error(), when it cannot listen.
    bool start(int port = 0, const std::string &host = "127.0.0.1");
    void stop();
    int port() const;
    std::string error() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kivo::test
