#pragma once

#include <chrono>
#include <thread>

namespace httplib {
class Server;
}

namespace kivo::test {

// Runs the bound server's loop on `thread` and waits until it serves. False when the loop
// ended before it was seen serving or did not serve within the deadline; the loop is then
// stopped and `thread` joined, so the server may go.
bool serveOn(httplib::Server &server, std::thread &thread,
             std::chrono::milliseconds deadline = std::chrono::seconds(10));

} // namespace kivo::test
