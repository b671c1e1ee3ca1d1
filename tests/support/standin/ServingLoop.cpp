#include "ServingLoop.h"

#include <httplib.h>

#include <atomic>
#include <memory>

namespace kivo::test {

bool serveOn(httplib::Server &server, std::thread &thread, std::chrono::milliseconds deadline)
{
    // A loop that ends before it was seen running (its socket gone) never runs again.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    thread = std::thread([&server, ended] {
        server.listen_after_bind();
        *ended = true;
    });
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!server.is_running() && !*ended && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (server.is_running() && !*ended)
        return true;
    // stop() reaches only a running loop: one that starts late is stopped once it runs.
    while (!*ended) {
        server.stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread.join();
    return false;
}

} // namespace kivo::test
