/*
 * Turns typed settings into values in the Defaults store and back. Reads pass through boolValue,
 * integerValue or a check for text, which put a fallback or nothing in place of a missing or
 * wrongly typed value. Setters write straight to the store, and only the display currency is
 * normalized on both ways and announced.
 */
#include "platform/Preferences.h"

#include "BuildSettings.h"
#include "kit/ViewJSON.h"

#include <QRegularExpression>

#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// These texts are the stored keys: with one renamed, the value saved under the old key is no
// longer found.
const QString metricPeriodKey = u"metricPeriod"_s;
const QString refreshMinutesKey = u"refreshMinutes"_s;
const QString showRevenueKey = u"showRevenueInMenuBar"_s;
const QString displayCurrencyKey = u"displayCurrency"_s;
const QString notifyAlertsKey = u"notifyAlerts"_s;
const QString launchAtLoginKey = u"launchAtLogin"_s;

// A tab is a control character in Unicode, not a space separator, so it needs its own test. Line
// breaks are not blank here.
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

Preferences::Preferences(Defaults &defaults, QObject *parent) : QObject(parent), m_defaults(&defaults)
{}

const QUrl &Preferences::websiteURL()
{
    // Built and checked once, at the first call; an unusable origin ends the process there.
    static const QUrl origin = [] {
        QUrl url(QString::fromLatin1(build::webOrigin), QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty())
            qFatal("The build's web origin \"%s\" is not an address", build::webOrigin);
        return url;
    }();
    return origin;
}

Defaults &Preferences::defaults() const
{
    return *m_defaults;
}

bool Preferences::boolValue(const QString &key, bool fallback) const
{
    const QJsonValue value = defaults().value(key);
    return value.isBool() ? value.toBool() : fallback;
}

std::optional<qint64> Preferences::integerValue(const QString &key) const
{
    const QJsonValue value = defaults().value(key);
    // JSON numbers arrive as doubles; a missing key, a Boolean or a text stops here.
    if (!value.isDouble())
        return std::nullopt;
    return exactInteger(value.toDouble());
}

MetricPeriod Preferences::period() const
{
    const auto raw = integerValue(metricPeriodKey);
    return raw ? metricPeriodFromRaw(*raw).value_or(MetricPeriod::today) : MetricPeriod::today;
}

void Preferences::setPeriod(MetricPeriod period)
{
    defaults().setValue(metricPeriodKey, rawValue(period));
}

int Preferences::refreshMinutes() const
{
    const auto minutes = integerValue(refreshMinutesKey);
    // The range is checked before the cast to int: a stored 3000000000 is above 2147483647 and
    // reads as 5, not as a wrapped number.
    if (!minutes || *minutes < std::numeric_limits<int>::min() || *minutes > std::numeric_limits<int>::max())
        return 5;
    return static_cast<int>(*minutes);
}

void Preferences::setRefreshMinutes(int minutes)
{
    defaults().setValue(refreshMinutesKey, minutes);
}

bool Preferences::showRevenueInMenuBar() const
{
    return boolValue(showRevenueKey, true);
}

void Preferences::setShowRevenueInMenuBar(bool show)
{
    defaults().setValue(showRevenueKey, show);
}

std::optional<QString> Preferences::displayCurrency() const
{
    const QJsonValue value = defaults().value(displayCurrencyKey);
    // Normalized on reading too, so a stored "usd" reads as "USD" and a stored "euro" as nothing.
    return value.isString() ? normalizedCurrency(value.toString()) : std::nullopt;
}

void Preferences::setDisplayCurrency(const std::optional<QString> &code)
{
    // No code becomes an empty text, which fails the three-letter test and so takes the removing
    // branch.
    if (const auto normalized = normalizedCurrency(code.value_or(QString())))
        defaults().setValue(displayCurrencyKey, *normalized);
    else
        defaults().remove(displayCurrencyKey);
    // Comes after the store call, so a slot that reads displayCurrency() does not get the value
    // from before it.
    Q_EMIT displayCurrencyChanged();
}

bool Preferences::notifyAlerts() const
{
    return boolValue(notifyAlertsKey, false);
}

void Preferences::setNotifyAlerts(bool notify)
{
    defaults().setValue(notifyAlertsKey, notify);
}

bool Preferences::launchAtLogin() const
{
    return boolValue(launchAtLoginKey, true);
}

void Preferences::setLaunchAtLogin(bool launch)
{
    defaults().setValue(launchAtLoginKey, launch);
}

std::optional<QString> Preferences::normalizedCurrency(const QString &text)
{
    // The range from start up to but not including end is kept: " usd" and a tab give start 1 and
    // end 4, hence "USD". A text all of blanks ends with start equal to end and fails the match.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    const QString code = text.mid(start, end - start).toUpper();
    // Anchored to the very end: "$" alone would also pass "USD" followed by a line break.
    static const QRegularExpression threeLetters(QRegularExpression::anchoredPattern(u"[A-Z]{3}"_s));
    if (!threeLetters.match(code).hasMatch())
        return std::nullopt;
    return code;
}

} // namespace kivo
