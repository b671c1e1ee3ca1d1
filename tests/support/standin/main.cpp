// kivo-standin: the local stand-in of the service as a program of its own, for the run
// script and for tests that drive the real client.
#include "StandInControl.h"
#include "StandInService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void usage()
{
    std::fprintf(stderr, "usage: kivo-standin [--port N] [--host ADDRESS] [--cert FILE --key FILE]\n"
                         "                    [--fixtures DIR] [--control-port N] [--sessions FILE]\n"
                         "                    [--writes FILE] [--quiet]\n"
                         "Serves the stand-in on https://ADDRESS:N (default 127.0.0.1:443) until SIGINT or\n"
                         "SIGTERM; without --cert and --key it makes a throwaway certificate. With\n"
                         "--control-port its switches answer on http://127.0.0.1:N. With --sessions\n"
                         "sign-ins are kept in FILE and outlast a restart; with --writes, so is what\n"
                         "the client changed (alerts read, decisions, campaign changes).\n");
}

// Accepts a whole decimal number from 0 to 65535 and sets `port` only then, so a refused value
// leaves the caller's default. "80x" fails because `end` stops at the x, and "" because `end`
// never moves. A number too big for long is clamped by strtol and still exceeds 65535.
bool parsePort(const char *text, int &port)
{
    char *end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    kivo::test::StandInService::Options options;
    options.printRequests = true;
    // -1 means no control server. parsePort accepts 0, so the checks below use >= 0 and
    // "--control-port 0" still starts one.
    int controlPort = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const char *value = i + 1 < argc ? argv[i + 1] : nullptr;
        // Every option but --quiet needs a value, so one at the end of the line matches no branch
        // and ends in the last else, as an unknown option does.
        bool ok = value != nullptr;
        // Takes no value: continue skips the check of `ok`, which is false when --quiet comes
        // last, and the extra step that would swallow the next option.
        if (option == "--quiet") {
            options.printRequests = false;
            continue;
        } else if (option == "--port" && ok) {
            ok = parsePort(value, options.port);
        } else if (option == "--control-port" && ok) {
            ok = parsePort(value, controlPort);
        } else if (option == "--host" && ok) {
            options.host = value;
        } else if (option == "--cert" && ok) {
            options.certificateFile = value;
        } else if (option == "--key" && ok) {
            options.keyFile = value;
        } else if (option == "--sessions" && ok) {
            options.sessionsFile = value;
        } else if (option == "--writes" && ok) {
            options.writesFile = value;
        } else if (option == "--fixtures" && ok) {
            options.fixturesDir = value;
        } else {
            ok = false;
        }
        if (!ok) {
            usage();
            return 2;
        }
        // Steps over the value; the loop's own ++i then reaches the next option.
        ++i;
    }
    // Both or neither: a certificate without its key, or a key without its certificate, ends in
    // the usage text.
    if (options.certificateFile.empty() != options.keyFile.empty()) {
        usage();
        return 2;
    }

    // Every thread started below inherits the blocked signals; only sigwait takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // A signal that arrives during start-up stays pending, and sigwait below then returns at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    kivo::test::StandInService service(options);
    if (!service.start()) {
        std::fprintf(stderr, "kivo-standin: %s\n", service.error().c_str());
        return 1;
    }
    kivo::test::StandInControl control(service);
    if (controlPort >= 0 && !control.start(controlPort)) {
        std::fprintf(stderr, "kivo-standin: control: %s\n", control.error().c_str());
        return 1;
    }
    std::printf("kivo-standin: serving https://%s:%d", options.host.c_str(), service.port());
    if (controlPort >= 0)
        std::printf(", control on http://127.0.0.1:%d", control.port());
    std::printf("\n");
    // Output to a pipe or a file is buffered in full, so without the flush a script waiting for
    // this line would not see it while the program sits in sigwait.
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    // The control was built on the service, so it stops first, while the service still runs.
    control.stop();
    service.stop();
    return 0;
}
