#pragma once

#include "home/ChangeNote.h"
#include "home/StorefrontDisplay.h"
#include "kit/Tone.h"
#include "metrics/GoalsPace.h"
#include "metrics/RevenueChart.h"
#include "session/SourceStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace kivo {

struct HomeInputs;

// The Home screen's display model: every text already worded, plus the chart, the
// goals card, the store card and the source statuses the shell reads for its dot.
struct HomeSnapshot
{
    // One figure tile of the Home and Sales screens, identified by its label.
    struct Tile
    {
        QString label;
        QString value;
        std::optional<QString> detail;
        Tone tone = Tone::neutral;
        std::optional<QString> help;

        QString id() const { return label; }
        bool operator==(const Tile &) const = default;
    };

    // A figure against the previous period of the same length. The text of the percent
    // cases is a whole number without sign, that of the amount cases a money text.
    struct Trend
    {
        enum class Kind { percentUp, percentDown, amountUp, amountDown, level };

        Kind kind = Kind::level;
        QString text;

        // A percentage change rounded half away from zero to a whole number; none when
        // the rounded change does not fit 64 bits.
        static std::optional<Trend> percent(double change);

        bool operator==(const Trend &) const = default;
    };

    struct Headline
    {
        QString label;
        QString value;
        std::optional<QString> sentence;
        QString help; // the label's tooltip
        bool usesDefaultMargin = false;

        bool operator==(const Headline &) const = default;
    };

    // One "By channel" row, identified by its name; the secondary text may be empty.
    struct Channel
    {
        QString name;
        QString primary;
        QString secondary;

        QString id() const { return name; }
        bool operator==(const Channel &) const = default;
    };

    Headline headline;
    QList<Tile> tiles; // Sales, Ad spend, Return on ads, Orders
    std::optional<RevenueChart> chart;
    bool showsSalesLine = false;
    QList<Channel> channels;
    QList<ChangeNote> changes;
    QList<SourceStatus> sources;
    std::optional<GoalsPace::Card> goals;
    std::optional<StorefrontDisplay::Card> storefront;
    // What the store card is worded from, so its ages can follow the clock.
    std::optional<QJsonValue> storefrontAnswer;
    std::optional<QString> currency;

    bool operator==(const HomeSnapshot &) const = default;

    // The store card worded again with its ages taken at `now`.
    std::optional<StorefrontDisplay::Card> storefrontAt(const QDateTime &now) const;

    // Words one load's answers; `now` dates the store check's times (the system clock
    // when empty).
    static HomeSnapshot make(const HomeInputs &inputs, std::function<QDateTime()> now = {});

    // "today so far", "last 7 days".
    static QString periodLabel(int days);
    // "Up 25% on the previous 7 days.", "Level with the previous day.".
    static QString trendSentence(const Trend &trend, int days);

    static const QString &profitHelp();
    static const QString &defaultMarginNote();
};

} // namespace kivo
