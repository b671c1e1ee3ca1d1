/*
 * Turns a snapshot's date into the header text: text handles the loading and missing cases, and
 * relative words the age with ICU, trying units from years down to seconds. An ICU failure along
 * the way reads as "just now".
 */
#include "kit/UpdatedText.h"

#include "kit/ICUText.h"
#include "kit/LocalizedText.h"

#include <unicode/calendar.h>
#include <unicode/reldatefmt.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo::UpdatedText {

QString text(const std::optional<QDateTime> &date, bool loading, const QDateTime &now, const QString &locale)
{
    if (loading)
        return localizedText(u"Updating…"_s);
    if (!date)
        return {};
    return localizedText(u"Updated %@"_s, {relative(*date, now, locale)});
}

QString relative(const QDateTime &date, const QDateTime &now, const QString &locale)
{
    const qint64 ageMs = date.msecsTo(now);
    if (ageMs < 60 * 1000)
        return localizedText(u"just now"_s);

    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where(locale.toUtf8().constData());
    icu::RelativeDateTimeFormatter formatter(where, nullptr, UDAT_STYLE_SHORT, UDISPCTX_CAPITALIZATION_NONE, status);
    std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(where, status));
    // ICU calls do nothing once status holds a failure, so this one check covers both the
    // formatter and the calendar before either is used.
    if (U_FAILURE(status))
        return localizedText(u"just now"_s);

    // The largest calendar unit that differs, counted from now back to the date, as a
    // relative date formatter of the system picks it.
    struct Step
    {
        UCalendarDateFields field;
        URelativeDateTimeUnit unit;
    };
    static constexpr Step steps[] = {
        {UCAL_YEAR, UDAT_REL_UNIT_YEAR},         {UCAL_MONTH, UDAT_REL_UNIT_MONTH},
        {UCAL_WEEK_OF_YEAR, UDAT_REL_UNIT_WEEK}, {UCAL_DATE, UDAT_REL_UNIT_DAY},
        {UCAL_HOUR_OF_DAY, UDAT_REL_UNIT_HOUR},  {UCAL_MINUTE, UDAT_REL_UNIT_MINUTE},
        {UCAL_SECOND, UDAT_REL_UNIT_SECOND},
    };
    calendar->setTime(static_cast<UDate>(now.toMSecsSinceEpoch()), status);
    const auto when = static_cast<UDate>(date.toMSecsSinceEpoch());
    for (const Step &step : steps) {
        // The result is negative for a past date, which formatNumeric words as "ago". The call
        // also moves the calendar by the units it counted, but a zero leaves it at now for the
        // next, smaller unit: ten days back gives 0 years, 0 months, then -1 week.
        const int32_t difference = calendar->fieldDifference(when, step.field, status);
        if (U_FAILURE(status))
            break;
        if (difference != 0) {
            icu::UnicodeString result;
            formatter.formatNumeric(difference, step.unit, result, status);
            if (U_FAILURE(status))
                break;
            return fromICU(result);
        }
    }
    return localizedText(u"just now"_s);
}

} // namespace kivo::UpdatedText
