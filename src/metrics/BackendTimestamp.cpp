#include "metrics/BackendTimestamp.h"

#include "kit/Formatters.h"
#include "kit/InternetDate.h"
#include "kit/LocalizedText.h"
#include "metrics/ReportWindow.h"

#include <QTimeZone>

namespace kivo::BackendTimestamp {

std::optional<QDateTime> parseDate(const QString &text)
{
    return InternetDate::read(text, InternetDate::Zone::optional);
}

QString when(const std::optional<QString> &text, const std::optional<QString> &zoneID)
{
    const auto date = text ? parseDate(*text) : std::nullopt;
    if (!date)
        return localizedText(QStringLiteral("date not recorded"));
    std::optional<QTimeZone> zone;
    if (zoneID)
        zone = ReportWindow::timeZone(*zoneID);
    const QByteArray zoneName = zone ? zone->id() : QTimeZone::systemTimeZoneId();
    return Formatters::pattern(*date, QStringLiteral("d MMM, h:mm a"), zoneName, "en_IN",
                               std::pair{QStringLiteral("am"), QStringLiteral("pm")})
        .value_or(date->toString(Qt::ISODate));
}

} // namespace kivo::BackendTimestamp
