#pragma once

#include "ads/AdManagerHosts.h"
#include "ads/AdRow.h"
#include "metrics/ExchangeTable.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <array>
#include <optional>

namespace kivo {

// The Ads section's display model: the campaigns that spent money in the period, their
// totals and the verdict over all of them, with the filter, search, sort and detail
// texts the screen and the campaign sheet show. Pure values; main thread.
struct AdsDisplay
{
    enum class Filter { all, meta, google, winners, wasting };
    static constexpr std::array<Filter, 5> filters{Filter::all, Filter::meta, Filter::google, Filter::winners,
                                                   Filter::wasting};
    static QString rawValue(Filter filter);
    static std::optional<Filter> filterFromRaw(const QString &raw);
    static QString title(Filter filter);

    enum class SortKey { spend, revenue, roas, orders, cpa };
    static constexpr std::array<SortKey, 5> sortKeys{SortKey::spend, SortKey::revenue, SortKey::roas, SortKey::orders,
                                                     SortKey::cpa};
    static QString rawValue(SortKey key);
    static std::optional<SortKey> sortKeyFromRaw(const QString &raw);

    struct Totals
    {
        double spend = 0;
        double wasted = 0;
        int wastingCount = 0;
        int winnerCount = 0;
        bool operator==(const Totals &) const = default;
    };

    // What the status answer says of one Meta campaign.
    struct StatusInfo
    {
        std::optional<AdRow::Status> status;
        std::optional<double> dailyBudget;
        std::optional<double> frequency;
        bool operator==(const StatusInfo &) const = default;
    };
    using Statuses = QHash<QString, StatusInfo>;

    struct Judgement
    {
        std::optional<AdRow::Verdict> verdict;
        std::optional<QString> reason;
        bool operator==(const Judgement &) const = default;
    };

    struct Fact
    {
        QString label;
        QString value;
        bool operator==(const Fact &) const = default;
    };

    struct ManagerLink
    {
        QString label;
        QUrl url;
        bool operator==(const ManagerLink &) const = default;
    };

    // Spend thresholds in rupees, and the returns the verdict judges by.
    static constexpr double noOrdersRupees = 500;
    static constexpr double belowBreakEvenRupees = 300;
    static constexpr double breakEvenReturn = 1.43;
    static constexpr double winnerReturn = 3.0;
    static constexpr qint64 winnerOrders = 11;
    // A platform answer this long may have been cut short by the backend.
    static constexpr qsizetype cappedCampaigns = 20;

    QList<AdRow> rows; // spend above 0, largest spend first
    Totals totals;
    QMap<Filter, int> counts; // all five filters
    bool capped = false;
    QString headline;
    QString sentence;

    bool operator==(const AdsDisplay &) const = default;

    // The three answers of one load (Meta and Google campaigns, Meta statuses); an
    // undefined value is an absent answer. `rates` are the last saved exchange rates, for
    // the verdicts' limits. Never fails.
    static AdsDisplay make(const QJsonValue &meta, const QJsonValue &google, const QJsonValue &metaStatus,
                           const std::optional<QString> &currency, const std::optional<ExchangeTable> &rates = {});

    static QList<AdRow> filter(const QList<AdRow> &rows, Filter filter, const QString &query);
    static QList<AdRow> sort(const QList<AdRow> &rows, SortKey key, bool ascending);

    // "3.00×": two decimals and a point, whatever the locale.
    static QString returnText(double roas);
    // The line under a campaign's name: "Meta · Active", "Google".
    static QString subline(const AdRow &row);
    // The campaign sheet's figures: seven for Google, nine for Meta.
    static QList<Fact> facts(const AdRow &row, const std::optional<QString> &currency);
    // Only for an id of ASCII digits.
    static std::optional<ManagerLink> managerLink(const AdRow &row, const AdManagerHosts &hosts = {});

    static const QString &reportedHelp();
    static const QString &cappedNote();

    // The campaign objects at "data"."campaigns" of a campaign answer.
    static QList<QJsonObject> campaigns(const QJsonValue &answer);
    // One campaign object as a row; none without a usable name or spend.
    static std::optional<AdRow> row(const QJsonObject &campaign, AdRow::Platform platform, const Statuses &statuses,
                                    const std::optional<QString> &currency,
                                    const std::optional<ExchangeTable> &rates = {});
    // The rupee limits are converted into the currency, through `rates` for a currency
    // outside the fixed table.
    static Judgement verdict(double spend, std::optional<double> roas, qint64 orders,
                             const std::optional<QString> &currency, AdRow::Platform platform,
                             const std::optional<ExchangeTable> &rates = {});
    static Statuses statuses(const QJsonValue &answer);
};

} // namespace kivo
