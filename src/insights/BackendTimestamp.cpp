/*
 * Turns timestamp text into a UTC date-time by trying strict forms in turn: with a fraction and
 * zone, with a zone only, then the two zone-less patterns. The first form that fits wins, and text
 * that fits none gives nothing. Both helpers return UTC, so results compare directly whatever
 * offset the text carried.
 */
#include "insights/BackendTimestamp.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace kivo::InsightsView {

namespace {

// RFC 3339: a full date, "T", a time with optional fraction, and "Z" or an offset.
std::optional<QDateTime> internetDateTime(const QString &text, bool fractional)
{
    static const QRegularExpression withFraction(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})\\.(\\d+)([Zz]|[+-]\\d{2}:\\d{2})$"));
    static const QRegularExpression whole(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})[Tt](\\d{2}):(\\d{2}):(\\d{2})([Zz]|[+-]\\d{2}:\\d{2})$"));
    const auto match = (fractional ? withFraction : whole).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    int ms = 0;
    // Padding lets a short fraction read as milliseconds: "5" becomes "500", while "123456" is cut
    // to 123 without rounding.
    if (fractional)
        ms = QString(match.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt(), ms);
    // The patterns check digits only, so 2024-02-30 or 25:00:00 gets this far and is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = match.captured(fractional ? 8 : 7);
    int offsetSeconds = 0;
    if (zone.compare(QStringLiteral("Z"), Qt::CaseInsensitive) != 0) {
        const int hours = zone.mid(1, 2).toInt();
        const int minutes = zone.mid(4, 2).toInt();
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        // "+05:30" gives 19800 and "-05:30" gives -19800; toUTC() below then subtracts the offset.
        offsetSeconds = (hours * 3600 + minutes * 60) * (zone.startsWith(QLatin1Char('-')) ? -1 : 1);
    }
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

std::optional<QDateTime> utcPattern(const QString &text, const QString &pattern)
{
    QDateTime parsed = QDateTime::fromString(text, pattern);
    if (!parsed.isValid())
        return std::nullopt;
    // fromString() reads the text as local time. Setting the zone keeps the clock reading and
    // relabels it UTC, where toUTC() would shift it.
    parsed.setTimeZone(QTimeZone::utc());
    return parsed;
}

} // namespace

std::optional<QDateTime> parseDate(const QString &text)
{
    if (auto date = internetDateTime(text, true))
        return date;
    if (auto date = internetDateTime(text, false))
        return date;
    // Six fraction digits: Qt reads at most milliseconds, so the last three are dropped.
    static const QRegularExpression micro(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}\\.\\d{3})\\d{3}$"));
    if (const auto match = micro.match(text); match.hasMatch()) {
        if (auto date = utcPattern(match.captured(1), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")))
            return date;
    }
    return utcPattern(text, QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

} // namespace kivo::InsightsView
