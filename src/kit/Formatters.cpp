#include "kit/Formatters.h"

#include "kit/ICUText.h"

#include <unicode/dtfmtsym.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo::Formatters {

namespace {

QString written(icu::SimpleDateFormat &formatter, const QDateTime &date, const QByteArray &zoneID)
{
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(zoneID))));
    icu::UnicodeString text;
    formatter.format(UDate(date.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

} // namespace

QString skeleton(const QDateTime &date, const QString &skeletonText, const QTimeZone &zone, const QString &locale,
                 const QString &fallback)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale icuLocale(locale.toUtf8().constData());
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(icuLocale, status));
    if (U_FAILURE(status))
        return date.toTimeZone(zone).toString(fallback);
    const auto pattern = generator->getBestPattern(toICU(skeletonText), status);
    icu::SimpleDateFormat formatter(pattern, icuLocale, status);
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
        icu::DateFormatSymbols symbols(*formatter.getDateFormatSymbols());
        const icu::UnicodeString halves[2] = {toICU(dayHalves->first), toICU(dayHalves->second)};
        symbols.setAmPmStrings(halves, 2);
        formatter.setDateFormatSymbols(symbols);
    }
    return written(formatter, date, zoneID);
}

} // namespace kivo::Formatters
