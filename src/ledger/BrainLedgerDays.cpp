/*
 * Converts between day texts and moments, and builds date and filter queries from them. Day texts
 * are read by utcDay alone; shift and dayText go through it and hand back their input when it
 * names no day. shift writes its result through todayISO and format, and the range queries rest on
 * shift. No state is kept, so calls need no order.
 */
#include "ledger/BrainLedgerDays.h"

#include "kit/Formatters.h"
#include "kit/UserCharacters.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::BrainLedger {

namespace {

// Decimal digits with an optional plus sign, nothing else: what a day piece may be.
std::optional<int> dayPiece(QStringView piece)
{
    if (piece.startsWith(u'+'))
        piece = piece.mid(1);
    // Nine digits give at most 999999999, which fits an int, so the loop below can't overflow.
    if (piece.isEmpty() || piece.size() > 9)
        return std::nullopt;
    int value = 0;
    for (const QChar c : piece) {
        // Compares with ASCII digits, since QChar's own digit test would also accept digits of
        // other scripts.
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

// ---- Days ------------------------------------------------------------------------

std::optional<QDateTime> utcDay(const QString &text)
{
    QList<int> parts;
    // Ten characters drop a time that follows, so "2025-03-05T10:00" reads as 5 March. Leading
    // zeros aren't required: "2025-3-5" works too.
    for (const QStringView piece : QStringView(text).left(10).split(u'-', Qt::SkipEmptyParts)) {
        if (const auto value = dayPiece(piece))
            parts.append(*value);
    }
    // Pieces that didn't parse were left out above, so "2025-03-0x" ends with two parts and is
    // refused here.
    if (parts.size() != 3)
        return std::nullopt;
    // A month or day outside its range names no day rather than one in the next month.
    const QDate date(parts[0], parts[1], parts[2]);
    if (!date.isValid())
        return std::nullopt;
    return QDateTime(date, QTime(0, 0), Qt::UTC);
}

QString shift(const QString &day, int days)
{
    const auto start = utcDay(day);
    if (!start)
        return day;
    // UTC days all last 24 hours, so no clock change can land on the wrong day. Widening to qint64
    // first keeps the seconds from overflowing an int, which happens past 24855 days.
    return todayISO(start->addSecs(qint64(days) * 24 * 3600));
}

QString todayISO(const QDateTime &date, const std::optional<QTimeZone> &zone)
{
    if (!zone)
        return format(date, u"yyyy-MM-dd"_s, true);
    return date.toTimeZone(*zone).date().toString(u"yyyy-MM-dd"_s);
}

QString format(const QDateTime &date, const QString &pattern, bool utc)
{
    const QByteArray zone = utc ? QByteArray("UTC") : QTimeZone::systemTimeZoneId();
    // The fallback starts with the same UTC day, so utcDay can still read it.
    return Formatters::pattern(date, pattern, zone, "en_GB").value_or(date.toUTC().toString(Qt::ISODate));
}

QString dayText(const QString &day, const QString &pattern)
{
    const auto date = utcDay(day);
    return date ? format(*date, pattern, true) : day;
}

// ---- Range and filters ------------------------------------------------------------

QString rawValue(Range range)
{
    switch (range) {
    case Range::d7: return u"7"_s;
    case Range::d30: return u"30"_s;
    case Range::d90: return u"90"_s;
    case Range::all: return u"all"_s;
    }
    return u"all"_s;
}

std::optional<Range> rangeFromRaw(const QString &raw)
{
    for (const Range range : Ranges::allCases) {
        // Searches through rawValue, so the raw texts are spelled in one place only.
        if (rawValue(range) == raw)
            return range;
    }
    return std::nullopt;
}

QueryItems query(Range range, const QString &today)
{
    bool isNumber = false;
    const int days = rawValue(range).toInt(&isNumber);
    // "all" is no number, so that range sends no dates.
    if (!isNumber)
        return {};
    // Both ends count: 7 days up to 2025-03-10 start at 2025-03-04, a shift of -6.
    return {{u"from"_s, shift(today, 1 - days)}, {u"to"_s, today}};
}

QueryItems logQuery(Range range, const QString &today, const std::optional<QString> &firstCall)
{
    if (range != Range::all)
        return query(range, today);
    // Older calls are left to the web dashboard: the log reaches back 399 days at most.
    const QString floor = shift(today, -399);
    // Year-first texts of fixed width sort as dates, so comparing strings is enough. For
    // 2025-03-10 the floor is 2024-02-05: a first call on 2024-06-01 is used, one on 2023-01-01
    // gives the floor.
    const QString from = firstCall && floor < *firstCall ? *firstCall : floor;
    return {{u"from"_s, from}, {u"to"_s, today}};
}

QueryItems Filters::query(int shown) const
{
    QueryItems items{{u"offset"_s, u"0"_s}, {u"limit"_s, QString::number(shown)}};
    if (!what.isEmpty())
        items.insert(u"what"_s, what);
    if (!action.isEmpty())
        items.insert(u"action"_s, action);
    // Trimming comes before the cut so leading spaces don't use up the 100, and a search of spaces
    // alone sends no "q".
    const QString text = UserCharacters::prefix(search.trimmed(), 100);
    if (!text.isEmpty())
        items.insert(u"q"_s, text);
    return items;
}

} // namespace kivo::BrainLedger
