#pragma once

#include <string>
#include <string_view>

// Encodings for the places the stand-in writes outside text into.
namespace kivo::test::StandInText {

// A JSON string literal, quotes included.
std::string jsonString(std::string_view text);
// Percent-encoding of everything but letters, digits and "-._~", for a query value.
std::string percentEncoded(std::string_view text);
// Text safe inside HTML content and quoted attribute values.
std::string htmlEscaped(std::string_view text);
// Text for a log line: control characters become "?".
std::string printable(std::string_view text);

} // namespace kivo::test::StandInText
