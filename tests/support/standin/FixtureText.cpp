/*
 * Expands the {{...}} placeholders of a fixture in one pass from left to right. filled() cuts out
 * the text between the braces and hands it to value(), which picks the kind by its prefix, reads
 * the signed number with offset() and formats the result in UTC with utc() or month(). A nullopt
 * comes back the same way for anything malformed, and filled() then keeps the braces as they
 * stand. The time is passed in and no clock is read here, so equal input gives equal text.
 */
#include "FixtureText.h"

#include "StandInText.h"

#include <cstdio>
#include <ctime>
#include <optional>

namespace kivo::test::FixtureText {

namespace {

// A signed whole number of at most six digits, the whole of the text.
std::optional<long> offset(std::string_view text)
{
    std::size_t at = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        at = 1;
    // Refuses an empty text and a lone sign. The limit of six digits also keeps the sum below from
    // overflowing a long.
    if (at == text.size() || text.size() - at > 6)
        return std::nullopt;
    long value = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        value = value * 10 + (text[at] - '0');
    }
    return negative ? -value : value;
}

std::string utc(std::time_t seconds, bool withTime)
{
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[64]; // roomy enough for any year an int holds
    if (withTime)
        std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                      parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday);
    return text;
}

std::string month(std::time_t now, long months)
{
    static constexpr const char *names[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    std::tm parts{};
    gmtime_r(&now, &parts);
    // Counting in months makes a change of year plain arithmetic: January 2024 with -1 is 2024 *
    // 12 + 0 - 1 = 24287, which splits into year 2023 and month 11, December.
    const long index = (parts.tm_year + 1900L) * 12 + parts.tm_mon + months;
    long year = index / 12;
    long within = index % 12;
    // Division truncates toward zero, so a negative index leaves a negative remainder, which could
    // not index the names: -1 becomes month 11 of year -1.
    if (within < 0) {
        within += 12;
        --year;
    }
    return std::string(names[within]) + " " + std::to_string(year);
}

std::optional<std::string> value(std::string_view name, std::string_view brandID, std::time_t now)
{
    constexpr std::string_view date = "date:";
    constexpr std::string_view time = "time:";
    constexpr std::string_view event = "event:";
    constexpr std::string_view months = "month:";
    if (name == "brand_id") {
        const std::string quoted = StandInText::jsonString(brandID);
        // Drops the quotes jsonString() puts around the text, since the placeholder already stands
        // inside a JSON string.
        return quoted.substr(1, quoted.size() - 2);
    }
    if (name.substr(0, date.size()) == date) {
        if (const auto days = offset(name.substr(date.size())))
            return utc(now + *days * 86400, false);
        return std::nullopt;
    }
    for (const std::string_view kind : {time, event}) {
        // Without the size check, a bare "time:" would take its colon for the unit and the length
        // computed below would wrap around.
        if (name.substr(0, kind.size()) != kind || name.size() == kind.size())
            continue;
        const char unit = name.back();
        const long seconds = unit == 'd' ? 86400 : unit == 'h' ? 3600 : unit == 'm' ? 60 : 0;
        const auto count = offset(name.substr(kind.size(), name.size() - kind.size() - 1));
        if (seconds == 0 || !count)
            return std::nullopt;
        // The double remainder keeps the seconds into the day between 0 and 86399 even for a time
        // before 1970. At 14:30 UTC it takes off 52200, so "event:-5h" starts from midnight.
        const std::time_t from = kind == event ? now - ((now % 86400) + 86400) % 86400 : now;
        return utc(from + *count * seconds, true);
    }
    if (name.substr(0, months.size()) == months) {
        if (const auto count = offset(name.substr(months.size())))
            return month(now, *count);
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::string filled(std::string_view fixture, std::string_view brandID, std::chrono::system_clock::time_point now)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::string out;
    out.reserve(fixture.size());
    std::size_t done = 0;
    for (auto open = fixture.find("{{"); open != std::string_view::npos; open = fixture.find("{{", done)) {
        const auto close = fixture.find("}}", open + 2);
        // An opening without a close ends the search; the append after the loop copies the rest
        // unchanged.
        if (close == std::string_view::npos)
            break;
        const auto text = value(fixture.substr(open + 2, close - open - 2), brandID, seconds);
        out.append(fixture.substr(done, open - done));
        if (text) {
            out += *text;
            done = close + 2;
        } else {
            out += "{{";
            // Goes on right after the braces and not after the close, so a valid placeholder
            // inside the unknown text is still found.
            done = open + 2;
        }
    }
    out.append(fixture.substr(done));
    return out;
}

} // namespace kivo::test::FixtureText
