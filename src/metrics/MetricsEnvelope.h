#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// One metric of a period: the figure, its change against the previous period of the
// same length in percent (for the returns share "rto", in percentage points), its series
// over the period and the backend's coverage note.
struct MetricValue
{
    double value = 0;
    std::optional<double> change;
    std::optional<QList<double>> sparkline;
    std::optional<QString> coverage;

    // Leniently: none without a numeric "value"; the other keys are absent when mistyped.
    static std::optional<MetricValue> fromJSON(const QJsonValue &json);

    bool operator==(const MetricValue &) const = default;
};

// The seven metrics of a period; money is in the business's currency until converted.
struct MetricsData
{
    std::optional<MetricValue> spend;
    std::optional<MetricValue> revenue;
    std::optional<MetricValue> roas;
    std::optional<MetricValue> purchases;
    std::optional<MetricValue> aov;
    std::optional<MetricValue> profit;
    std::optional<MetricValue> rto;

    static MetricsData fromJSON(const QJsonObject &json);

    // Spend, revenue, average order and profit (values and sparklines) times `factor`,
    // the target units per source unit; ratios, counts, changes and coverage unchanged.
    MetricsData converted(double factor) const;

    bool operator==(const MetricsData &) const = default;
};

struct DataHealth
{
    std::optional<qint64> daysRequested;
    std::optional<qint64> daysWithData;
    std::optional<double> coveragePct;
    std::optional<QString> status;

    static DataHealth fromJSON(const QJsonObject &json);

    bool operator==(const DataHealth &) const = default;
};

// The store behind an answer.
struct CommerceMeta
{
    std::optional<QString> source;
    std::optional<QString> label;
    bool connected = false;

    // None when the value is not an object.
    static std::optional<CommerceMeta> fromJSON(const QJsonValue &json);

    bool operator==(const CommerceMeta &) const = default;
};

// How many businesses an all-businesses total covers.
struct AllBrandsCoverage
{
    int totalBrands = 0;
    int fetchedBrands = 0;
    int authoritativeBrands = 0;

    bool operator==(const AllBrandsCoverage &) const = default;
};

struct MetricsMeta
{
    struct MarginMeta
    {
        std::optional<bool> isDefault;

        bool operator==(const MarginMeta &) const = default;
    };

    std::optional<QString> source;
    std::optional<DataHealth> dataHealth;
    std::optional<CommerceMeta> commerce;
    bool commerceMalformed = false;
    std::optional<QString> revenueSource;
    std::optional<bool> revenueAuthoritative;
    bool revenueAuthoritativeMalformed = false;
    std::optional<AllBrandsCoverage> allBrandsCoverage; // only on the all-businesses total
    std::optional<bool> defaultMargin;

    static MetricsMeta fromJSON(const QJsonObject &json);

    // Whether `revenue` may be shown as the store's sales: a connected store of a known
    // platform is the revenue's source and the backend does not deny it.
    bool salesAreAuthoritative() const;

    bool operator==(const MetricsMeta &) const = default;
};

// The "/overview/metrics" answer.
struct MetricsEnvelope
{
    MetricsData data;
    std::optional<MetricsMeta> meta;

    // Throws DecodingError for bytes that are not JSON, a missing or non-object "data"
    // or a "meta" that is present, not null and not an object; every other defect
    // leaves a field absent.
    static MetricsEnvelope decode(const QByteArray &bytes);
    static MetricsEnvelope fromJSON(const QJsonObject &json);
};

} // namespace kivo
