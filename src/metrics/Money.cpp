/*
 * Writes amounts, counts and percentages as display text. A currency text is first normalized to a
 * code, and that code picks the locale, the grouping and the short suffixes. Full amounts, counts
 * and symbols go through ICU, while short amounts and percentages use plain digits that no locale
 * can alter. When ICU fails, amounts and counts fall back to plain whole digits and a symbol falls
 * back to its code.
 */
#include "metrics/Money.h"

#include "kit/ICUText.h"
#include "kit/LocalizedText.h"
#include "platform/Preferences.h"

#include <unicode/numberformatter.h>
#include <unicode/ucurr.h>

#include <array>
#include <charconv>
#include <cmath>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace kivo::Money {

namespace {

// An exact comparison, so callers pass a normalized code; "inr" would not match, and no code never
// does.
bool isIndian(const std::optional<QString> &code)
{
    return code == u"INR"_s;
}

icu::Locale localeFor(const std::optional<QString> &code)
{
    return isIndian(code) ? icu::Locale("en_IN") : icu::Locale("en_US");
}

// printf-style fixed notation without locale: QCoreApplication sets the C library's
// locale from the environment, which could turn the point into a comma.
QString fixedText(double value, int digits)
{
    // Room for the largest double, which has 309 digits before the point, plus a sign and the few
    // decimals asked for here.
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, digits);
    if (error != std::errc())
        return u"nan"_s;
    return QString::fromLatin1(buffer.data(), end - buffer.data());
}

// A whole number rounded half away from zero, in plain digits of any length.
QString plainWhole(double value)
{
    if (std::isnan(value))
        return u"nan"_s;
    // Adding 0.0 turns negative zero into zero; otherwise -0.4 would round to "-0".
    return fixedText(std::round(value) + 0.0, 0);
}

QString formatted(const icu::number::LocalizedNumberFormatter &formatter, double value)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = formatter.formatDouble(value, status).toString(status);
    // An empty text signals failure, and the callers test for it to choose their fallback.
    if (U_FAILURE(status))
        return {};
    return fromICU(text);
}

struct SuffixRow
{
    double threshold;
    const char16_t *suffix;
};

// Largest threshold first, because the first row that fits wins; with 1e3 in front, 2,500,000
// would read "2500K".
constexpr SuffixRow internationalSuffixes[] = {{1e9, u"B"}, {1e6, u"M"}, {1e3, u"K"}};
constexpr SuffixRow indianSuffixes[] = {{1e7, u"Cr"}, {1e5, u"L"}, {1e3, u"K"}};

} // namespace

std::optional<QString> normalizedCode(const std::optional<QString> &currency)
{
    // One rule for every currency text of the client, the display-currency setting's.
    return currency ? Preferences::normalizedCurrency(*currency) : std::nullopt;
}

QString format(double amount, const std::optional<QString> &currency, int fractionDigits)
{
    const auto code = normalizedCode(currency);
    // Half to even sends ties to the even digit: 2.5 without decimals gives "2", and 3.5 gives
    // "4".
    auto formatter = icu::number::NumberFormatter::withLocale(localeFor(code))
                         .precision(icu::number::Precision::fixedFraction(fractionDigits))
                         .roundingMode(UNUM_ROUND_HALFEVEN);
    QString text;
    if (code) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(reinterpret_cast<const char16_t *>(code->utf16()), status);
        if (U_SUCCESS(status))
            text = formatted(formatter.unit(unit), amount);
    } else {
        text = formatted(formatter, amount);
    }
    if (!text.isEmpty())
        return text;
    // The fallback ignores the requested decimals and rounds ties away from zero: 1234.5 in EUR
    // becomes "EUR 1235".
    return code ? *code + u' ' + plainWhole(amount) : plainWhole(amount);
}

QString symbol(const std::optional<QString> &currency)
{
    const auto code = normalizedCode(currency);
    if (!code)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    UBool isChoiceFormat = false;
    int32_t length = 0;
    // The returned name belongs to ICU and must not be freed; the text is copied out below.
    const UChar *name =
        ucurr_getName(reinterpret_cast<const UChar *>(code->utf16()), isIndian(code) ? "en_IN" : "en_US",
                      UCURR_SYMBOL_NAME, &isChoiceFormat, &length, &status);
    if (U_FAILURE(status) || !name || length == 0)
        return *code;
    return QString(reinterpret_cast<const QChar *>(name), length);
}

QString compact(double amount, const std::optional<QString> &currency)
{
    const auto code = normalizedCode(currency);
    const QString sign = amount < 0 ? u"-"_s : QString();
    QString prefix = symbol(code);
    // A symbol ending in a letter needs a space before the digits: "CHF 1.2K", but "$1.2K" and
    // "CA$1.2K".
    if (!prefix.isEmpty() && prefix.back().isLetter())
        prefix += u' ';
    const double magnitude = std::fabs(amount);
    if (std::isnan(magnitude))
        return prefix + u"nan"_s;

    const auto rows =
        isIndian(code) ? std::span<const SuffixRow>(indianSuffixes) : std::span<const SuffixRow>(internationalSuffixes);
    for (const SuffixRow &row : rows) {
        // 150,000 reaches the lakh row for INR and reads "1.5L"; for other currencies it is 150.0
        // thousands, and the dropped ".0" leaves "150K".
        if (row.threshold <= magnitude) {
            QString text = fixedText(magnitude / row.threshold, 1);
            if (text.endsWith(u".0"_s))
                text.chop(2);
            return sign + prefix + text + QString::fromUtf16(row.suffix);
        }
    }
    // Below a thousand the fraction is cut, not rounded, so 999.99 stays "999" and never shows as
    // 1000 without a suffix.
    return sign + prefix + fixedText(std::trunc(magnitude), 0);
}

QString count(double value, const std::optional<QString> &currency)
{
    // The currency only chooses the grouping here: 1234567 reads "12,34,567" for INR and
    // "1,234,567" otherwise.
    const auto formatter = icu::number::NumberFormatter::withLocale(localeFor(normalizedCode(currency)))
                               .precision(icu::number::Precision::maxFraction(0))
                               .roundingMode(UNUM_ROUND_HALFEVEN);
    const QString text = formatted(formatter, value);
    return text.isEmpty() ? plainWhole(value) : text;
}

QString change(double percentage)
{
    if (!std::isfinite(percentage))
        return u"—"_s;
    // Rounding comes before the sign is chosen, so -0.4 reads "0%" instead of a signed zero.
    const double whole = std::round(percentage);
    if (whole == 0)
        return u"0%"_s;
    if (whole > 0)
        return u'+' + plainWhole(whole) + u'%';
    return u"\u2212"_s + plainWhole(-whole) + u'%';
}

std::optional<QString> share(double part, double total)
{
    // Written as negated comparisons so that NaN is refused as well.
    if (!(total > 0) || !(part >= 0))
        return std::nullopt;
    // The result is not capped: a part of 150 in a total of 100 gives 150.
    const double percent = part / total * 100;
    if (!std::isfinite(percent))
        return std::nullopt;
    return localizedText(u"%@%% of ad spend"_s, {plainWhole(percent)});
}

// Apply it once per text, since a text that already has the mark would get a second one.
QString approximately(const QString &text, bool approximate)
{
    if (!approximate || text.isEmpty() || text == u"\u2014" || text == u"\u2026")
        return text;
    return u"\u2248"_s + text;
}

} // namespace kivo::Money
