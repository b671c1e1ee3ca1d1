/*
 * Copies text into forms that fit four destinations: a JSON string, a URL query value, HTML and a
 * log line. The functions share no state and don't call one another; each walks its input byte by
 * byte and returns a new string. UTF-8 is therefore not decoded or checked: bytes from 0x80 up
 * pass through unchanged, except in percentEncoded, which escapes them one at a time.
 */
#include "StandInText.h"

#include <cstdio>

namespace kivo::test::StandInText {

std::string jsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Without the cast, where char is signed, UTF-8 bytes from 0x80 up would be negative
            // and count as control characters.
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string percentEncoded(std::string_view text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')
                                || (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_'
                                || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: "é" is the bytes C3 A9 and becomes "%C3%A9".
            out += hex[byte >> 4];
            out += hex[byte & 0xf];
        }
    }
    return out;
}

std::string htmlEscaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string printable(std::string_view text)
{
    std::string out(text);
    for (char &c : out) {
        // Replaced in place, so the length stays the same.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return out;
}

} // namespace kivo::test::StandInText
