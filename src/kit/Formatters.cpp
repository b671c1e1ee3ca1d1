/*
 * Writes dates as text through ICU. `skeleton` asks the locale for a pattern, and `pattern` takes
 * one from its caller; both then hand a ready formatter to `written`, which sets the zone and
 * formats. When ICU fails, `skeleton` falls back to Qt while `pattern` returns nothing. Patterns
 * found for skeletons are shared by the calls of one thread.
 */
#include "kit/Formatters.h"

#include "kit/ICUText.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace kivo::Formatters {

namespace {

QString written(icu::SimpleDateFormat &formatter, const QDateTime &date, const QByteArray &zoneID)
{
    // The formatter takes ownership of the zone. ICU answers an ID it does not know with an
    // unknown zone that behaves like GMT, not with null, so such an ID yields UTC time.
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(zoneID))));
    icu::UnicodeString text;
    formatter.format(UDate(date.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

// The locale's best pattern for a skeleton. Finding one loads the locale's whole
// pattern data, so each is found once per thread.
std::optional<icu::UnicodeString> bestPattern(const icu::Locale &locale, const QString &localeName,
                                              const QString &skeletonText)
{
    // One map per thread needs no lock. Failures are not stored, so a later call tries again.
    thread_local std::map<std::pair<QString, QString>, icu::UnicodeString> found;
    const auto key = std::pair(localeName, skeletonText);
    if (const auto known = found.find(key); known != found.end())
        return known->second;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status))
        return std::nullopt;
    const icu::UnicodeString pattern = generator->getBestPattern(toICU(skeletonText), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return found.emplace(key, pattern).first->second;
}

} // namespace

QString skeleton(const QDateTime &date, const QString &skeletonText, const QTimeZone &zone, const QString &locale,
                 const QString &fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toUtf8().constData());
    const auto pattern = bestPattern(icuLocale, locale, skeletonText);
    // Qt writes a date in the date's own zone, so the fallback converts first; ICU gets the
    // instant and the zone separately.
    if (!pattern)
        return date.toTimeZone(zone).toString(fallback);
    icu::SimpleDateFormat formatter(*pattern, icuLocale, status);
    if (U_FAILURE(status))
        return date.toTimeZone(zone).toString(fallback);
    return written(formatter, date, zone.id());
}

QString time(const QDateTime &date, const QTimeZone &zone, const QString &locale)
{
    return skeleton(date, u"jmmz"_s, zone, locale, u"HH:mm"_s);
}

std::optional<QString> pattern(const QDateTime &date, const QString &patternText, const QByteArray &zoneID,
                               const char *locale, const std::optional<std::pair<QString, QString>> &dayHalves)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(toICU(patternText), icu::Locale(locale), status);
    if (U_FAILURE(status))
        return std::nullopt;
    if (dayHalves) {
        // The formatter lends its symbols only as const, so a copy is changed and set back; the am
        // marker comes first.
        icu::DateFormatSymbols symbols(*formatter.getDateFormatSymbols());
        const icu::UnicodeString halves[2] = {toICU(dayHalves->first), toICU(dayHalves->second)};
        symbols.setAmPmStrings(halves, 2);
        formatter.setDateFormatSymbols(symbols);
    }
    return written(formatter, date, zoneID);
}

} // namespace kivo::Formatters
