#pragma once

#include <QString>

#include <optional>

namespace kivo {

// One Meta or Google campaign of the Ads screen for the chosen period, with its verdict.
struct AdRow
{
    enum class Platform { meta, google };
    // Only Meta rows carry a delivery status.
    enum class Status { active, paused };
    enum class Verdict { winner, wasting };

    // The platform's id; "<platform>:<name>" when the record had none.
    QString id;
    Platform platform = Platform::meta;
    QString name;
    std::optional<Status> status;
    double spend = 0;
    double revenue = 0;
    std::optional<double> roas; // only when spend is above 0
    qint64 orders = 0;
    std::optional<double> cpa; // only when orders is above 0
    std::optional<double> ctr; // percent, as sent
    std::optional<double> cpc;
    std::optional<double> dailyBudget;
    std::optional<double> frequency;
    std::optional<Verdict> verdict;
    std::optional<QString> reason; // present exactly when verdict is

    bool operator==(const AdRow &) const = default;

    // "meta" or "google".
    static QString rawValue(Platform platform);
    // "Meta" or "Google"; brand names, never translated.
    static QString displayName(Platform platform);
};

} // namespace kivo
