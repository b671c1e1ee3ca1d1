#pragma once

#include "session/APIResponse.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <array>
#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The ledger's calendar: the days it counts in and the range and filter queries that ask
// the service for them.
namespace BrainLedger {

// ---- Days ------------------------------------------------------------------------
// Ledger days are "yyyy-MM-dd" texts read as UTC days; only the store's current day is
// counted in the business's own zone.

// The UTC midnight starting the day the text names (its first ten characters), or none.
std::optional<QDateTime> utcDay(const QString &text);
// The day moved by that many days; a text that names no day comes back unchanged.
QString shift(const QString &day, int days);
// The "yyyy-MM-dd" day of the moment in the zone, in UTC without one.
QString todayISO(const QDateTime &date, const std::optional<QTimeZone> &zone = std::nullopt);
// The moment written with an ICU date pattern in en_GB, in UTC or the local zone.
QString format(const QDateTime &date, const QString &pattern, bool utc);
// A day text as the screens show it ("5 Mar 2025" for "d MMM yyyy"); a text that names
// no day is shown as received.
QString dayText(const QString &day, const QString &pattern = u"d MMM yyyy"_s);

// ---- Range and filters ------------------------------------------------------------

enum class Range { d7, d30, d90, all };

namespace Ranges {
inline constexpr std::array<Range, 4> allCases{Range::d7, Range::d30, Range::d90, Range::all};
} // namespace Ranges

// "7", "30", "90", "all".
QString rawValue(Range range);
std::optional<Range> rangeFromRaw(const QString &raw);

// The overview's "from" and "to": the range's last n days up to today; nothing for all.
QueryItems query(Range range, const QString &today);
// The cross-check's and decision log's dates: as the overview's for a number of days;
// for all, from the first call but never more than 399 days before today.
QueryItems logQuery(Range range, const QString &today, const std::optional<QString> &firstCall);

struct Filters
{
    QString what;   // outcome code, empty for every outcome
    QString action; // kind of call, empty for every kind
    QString search; // the committed search, as typed

    // "offset" 0, "limit" shown, and "what", "action" and "q" (trimmed, at most 100
    // characters) when not empty.
    QueryItems query(int shown) const;

    bool operator==(const Filters &) const = default;
};

} // namespace BrainLedger

} // namespace kivo
