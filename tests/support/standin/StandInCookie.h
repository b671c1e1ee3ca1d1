// The name of the stand-in's session cookie, apart from the server: a program that only
// keeps a session in a browser store (a benchmark's client side) includes this and links
// nothing of the stand-in.
#pragma once

#include <string_view>

namespace kivo::test {

inline constexpr std::string_view sessionCookieName = "kivo_session";

} // namespace kivo::test
