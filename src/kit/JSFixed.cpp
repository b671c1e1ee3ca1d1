/*
 * Prints a double in fixed notation by rounding its decimal digits as text, so that a tie moves
 * away from zero. The magnitude is expanded well past the wanted digits, cut, carried by hand,
 * then given its point and sign back.
 */
#include "kit/JSFixed.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

using namespace Qt::Literals::StringLiterals;

namespace kivo::JSFixed {

QString string(double value, int digits)
{
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value < 0 ? u"-inf"_s : u"inf"_s;
    digits = std::max(digits, 0);

    // to_chars ignores the process locale, so the separator is always ".".
    std::string expansion(400 + digits, '\0');
    // The 25 extra places show the rounding digit as the double really has it: 1.005 expands to
    // 1.00499…, so two digits give 1.00. The largest double has 309 integer digits, which the
    // buffer holds.
    const auto [end, error] = std::to_chars(expansion.data(), expansion.data() + expansion.size(), std::fabs(value),
                                            std::chars_format::fixed, digits + 25);
    expansion.resize(error == std::errc() ? end - expansion.data() : 0);

    const auto point = expansion.find('.');
    const std::string integerDigits = expansion.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : expansion.substr(point + 1);
    std::string run = integerDigits + fraction.substr(0, digits);

    if (fraction.size() > std::size_t(digits) && fraction[digits] >= '5') {
        bool carry = true;
        for (auto position = run.size(); carry && position > 0;) {
            --position;
            carry = run[position] == '9';
            run[position] = carry ? '0' : char(run[position] + 1);
        }
        // A carry left over needs a new leading digit: 9.96 at one digit goes from 99 to 00 to
        // 100, split below as 10.0.
        if (carry)
            run.insert(run.begin(), '1');
    }

    std::string text;
    if (digits == 0) {
        text = run;
    } else {
        const auto split = run.size() - std::min<std::size_t>(digits, run.size());
        const std::string whole = run.substr(0, split);
        text = (whole.empty() ? std::string("0") : whole) + '.' + run.substr(split);
    }
    if (value < 0)
        text.insert(text.begin(), '-');
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace kivo::JSFixed
