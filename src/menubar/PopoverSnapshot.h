#pragma once

#include "kit/MetricPeriod.h"
#include "kit/Tone.h"
#include "metrics/MetricsEnvelope.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The texts, tones and small charts of the menu-bar popover, made from the figures the
// popover store holds. Figures that rest on sales (sales, profit, orders, average order,
// returns, return on ads) show only when the answer says its revenue is the store's
// sales; ad spend always shows.
struct PopoverSnapshot
{
    enum class Health { good, caution, bad, unknown };
    enum class Direction { higherIsBetter, lowerIsBetter };

    struct Hero
    {
        QString label;
        QString value;
        std::optional<QString> change;
        Tone tone = Tone::neutral;

        bool operator==(const Hero &) const = default;
    };

    struct Tile
    {
        QString title;
        QString value;
        std::optional<QString> change;
        Tone tone = Tone::neutral;
        QList<double> sparkline; // empty, or two points and more

        const QString &id() const { return title; }
        bool operator==(const Tile &) const = default;
    };

    Hero hero;
    QList<Tile> tiles; // always six
    QString footer;
    Health health = Health::unknown;

    bool operator==(const PopoverSnapshot &) const = default;

    static PopoverSnapshot make(const MetricsData &data, const std::optional<MetricsMeta> &meta, MetricPeriod period,
                                const std::optional<QString> &currency, bool approximate);

    // As Money::approximately.
    static QString approximately(const QString &text, bool approximate);

    static QString heroLabel(MetricPeriod period);
    // Neutral without a change, or when it rounds to zero or is not a number.
    static Tone tone(std::optional<double> percentage, Direction direction);
    // Store sales over all ad spend, with its change and series; only when trusted.
    static std::optional<MetricValue> merMetric(const MetricsData &data, bool trusted);
    static QString footerSentence(const std::optional<MetricsMeta> &meta, bool trusted);
    static Health healthGrade(const std::optional<MetricsMeta> &meta, bool trusted);
};

// The figures as the popover store holds them, for the tray item's title.
struct DashboardMetricsPresentation
{
    std::optional<MetricsData> data;
    std::optional<MetricsMeta> meta;
    std::optional<QString> currency;

    // Empty when sales are not to be shown, "…" without figures, the compact sales text
    // when revenue is the store's sales, "—" otherwise.
    QString menuBarText(bool showRevenue) const;
};

} // namespace kivo
