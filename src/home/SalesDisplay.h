#pragma once

#include "home/HomeSnapshot.h"
#include "kit/Tone.h"
#include "metrics/MetricsEnvelope.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// The Sales screen's display model, worded once per load from the period's metrics and
// the returns, products and monthly profit answers. Pure: the same answers give the
// same model.
struct SalesDisplay
{
    struct Lead
    {
        QString label;
        QString title;
        std::optional<QString> body;

        bool operator==(const Lead &) const = default;
    };

    // One payment method of the returns split, identified by its method.
    struct Payment
    {
        QString method;
        QString rate;
        QString orders;
        bool high = false; // returned more often than the overall rate

        QString id() const { return method; }
        bool operator==(const Payment &) const = default;
    };

    struct Returns
    {
        QString rate;
        QString sentence;
        QList<Payment> byPayment;

        bool operator==(const Returns &) const = default;
    };

    // Identified by its title.
    struct BestSeller
    {
        QString title;
        QString detail;
        std::optional<QString> stock;
        bool low = false; // the stock text is a warning

        QString id() const { return title; }
        bool operator==(const BestSeller &) const = default;
    };

    // Identified by its label.
    struct Month
    {
        QString label;
        QString sales;
        QString returned;
        QString profit;
        Tone profitTone = Tone::neutral;
        bool settled = false; // the month's returns are final

        QString id() const { return label; }
        bool operator==(const Month &) const = default;
    };

    bool trusted = false;
    Lead lead;
    QList<HomeSnapshot::Tile> tiles; // four when trusted, none otherwise
    std::optional<Returns> returns;
    QList<BestSeller> bestSellers;
    QList<Month> months;

    bool operator==(const SalesDisplay &) const = default;

    // Untrusted metrics give the connect-your-store lead and nothing else; the three
    // answers are then not looked at.
    static SalesDisplay make(const MetricsEnvelope &metrics, int days, const QString &periodText,
                             const std::optional<QString> &currency, const std::optional<QJsonValue> &rto,
                             const std::optional<QJsonValue> &products, const std::optional<QJsonValue> &pnl);

    static std::optional<Returns> makeReturns(const std::optional<QJsonValue> &value,
                                              const std::optional<QString> &currency);
    static QList<BestSeller> makeBestSellers(const std::optional<QJsonValue> &value, int limit,
                                             const std::optional<QString> &currency);
    static QList<Month> makeMonths(const std::optional<QJsonValue> &value, const std::optional<QString> &currency);

    // Good when the change rounds to a positive whole percent, bad when to a negative
    // one, neutral otherwise (no change, or one beyond any integer).
    static Tone tone(std::optional<double> change);

    // The objects of a list answer, bare or as the "data" of an object.
    static QList<QJsonObject> listOf(const QJsonValue &value);

    static const QString &monthsHelp();
};

} // namespace kivo
