#include "kit/ServiceText.h"

#include "kit/UserCharacters.h"

#include <algorithm>

namespace kivo::ServiceText {

namespace {

bool isBidiControl(char16_t c)
{
    return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

} // namespace

bool mayShow(char16_t c)
{
    if (c == u'\n' || c == u'\t')
        return true;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F))
        return false;
    return !isBidiControl(c);
}

QString kept(const QString &text)
{
    // Fewer code units than the bound are fewer characters too.
    QString result = text.size() > bound ? UserCharacters::shortened(text, bound - 1) : text;
    const auto first = std::find_if(result.cbegin(), result.cend(), [](QChar c) { return !mayShow(c.unicode()); });
    if (first == result.cend())
        return result;
    QString shown;
    shown.reserve(result.size());
    shown.append(QStringView(result.cbegin(), first));
    for (auto at = first; at != result.cend(); ++at) {
        const char16_t c = at->unicode();
        if (c == u'\r') {
            // A carriage return ends a line, alone or before a line feed.
            if (at + 1 == result.cend() || (at + 1)->unicode() != u'\n')
                shown.append(u'\n');
        } else if (mayShow(c)) {
            shown.append(*at);
        }
    }
    return shown;
}

} // namespace kivo::ServiceText
