#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace kivo::test::FixtureText {

// A fixture's text with its placeholders filled in for a read made at `now`:
//   {{brand_id}}      the read's "brand_id", escaped for a JSON string
//   {{date:N}}        the UTC calendar day N days from now, "YYYY-MM-DD" (N: -3, 0, +1)
//   {{time:N<unit>}}  the UTC instant that far from now, "YYYY-MM-DDTHH:MM:SSZ", the
//                     unit d, h or m ({{time:-2h}}, {{time:-30m}}): a sync's freshness
//   {{event:N<unit>}} the same counted from the start of the UTC day: a past event, such
//                     as a report or a change, whose time stays put through the day as
//                     the seeded days' figures do ({{event:-5h}} is 19:00 yesterday)
//   {{month:N}}       the UTC calendar month N months from now in English, "March 2024"
// Any other text between braces is left as it stands.
std::string filled(std::string_view fixture, std::string_view brandID, std::chrono::system_clock::time_point now);

} // namespace kivo::test::FixtureText
