#pragma once

#include "kit/MetricPeriod.h"
#include "platform/Defaults.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace kivo {

// The user's settings in the defaults. Nothing is cached: every read goes to the
// store, so a value written by anyone under the same key is seen at the next read.
// A stored value of the wrong kind (a text under an integer key) reads as the default.
// The application makes one and hands it down, so its signals reach every listener.
class Preferences : public QObject
{
    Q_OBJECT

public:
    // Works on the given store, which outlives this.
    explicit Preferences(Defaults &defaults, QObject *parent = nullptr);

    // The service's web origin: https and a host, fixed by the build.
    static const QUrl &websiteURL();

    // "metricPeriod": the menu bar's period, today when missing or unknown.
    MetricPeriod period() const;
    void setPeriod(MetricPeriod period);

    // "refreshMinutes": as stored, 5 when missing; readers apply the 2/5/10/30 rule.
    int refreshMinutes() const;
    void setRefreshMinutes(int minutes);

    // "showRevenueInMenuBar", true when missing.
    bool showRevenueInMenuBar() const;
    void setShowRevenueInMenuBar(bool show);

    // "displayCurrency": a three-letter code, or nothing when each business keeps its
    // own. Setting an invalid code (or nothing) removes it; every set is announced.
    std::optional<QString> displayCurrency() const;
    void setDisplayCurrency(const std::optional<QString> &code);

    // "notifyAlerts", false when missing.
    bool notifyAlerts() const;
    void setNotifyAlerts(bool notify);

    // "launchAtLogin": the wish to open at login, true when missing.
    bool launchAtLogin() const;
    void setLaunchAtLogin(bool launch);

    // A currency text trimmed of spaces and tabs and upper-cased, when that is
    // three letters A to Z.
    static std::optional<QString> normalizedCurrency(const QString &text);

Q_SIGNALS:
    // Emitted on every set of the display currency, changed or not, valid or not.
    void displayCurrencyChanged();

private:
    Defaults &defaults() const;
    bool boolValue(const QString &key, bool fallback) const;
    std::optional<qint64> integerValue(const QString &key) const;

    Defaults *m_defaults;
};

} // namespace kivo
