#include "kit/Formatters.h"

#include "kit/ICUText.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace kivo::Formatters {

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
    formatter.adoptTimeZone(icu::TimeZone::createTimeZone(toICU(QString::fromUtf8(zone.id()))));
    icu::UnicodeString text;
    formatter.format(UDate(date.toMSecsSinceEpoch()), text);
    return fromICU(text);
}

QString time(const QDateTime &date, const QTimeZone &zone, const QString &locale)
{
    return skeleton(date, QStringLiteral("jmmz"), zone, locale, QStringLiteral("HH:mm"));
}

} // namespace kivo::Formatters
