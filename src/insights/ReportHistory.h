#pragma once

#include "insights/InsightsDisplay.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace kivo::ReportHistory {

// One report attempt of the business as the history box lists it.
struct Item
{
    QString id;
    QString when;
    QString status;
    bool reportSaved = false;
    std::optional<QString> summary;

    // When, then how it ended.
    QString line() const;

    bool operator==(const Item &) const = default;
};

// One attempt read back in full.
struct Past
{
    QString id;
    QString when;
    QString status;
    std::optional<QString> reason;
    std::optional<InsightsDisplay::Report> report;

    QString heading() const;

    bool operator==(const Past &) const = default;
};

// Nothing when the answer holds no list.
std::optional<QList<Item>> items(const QJsonValue &answer, const std::optional<QString> &zoneID);
QString statusWords(const std::optional<QString> &status);
// Throws URLError (a malformed id, an unusable answer) or the read's own error.
QCoro::Task<Past> open(APIReading &api, QString brandID, QString id, std::optional<QString> zoneID);

// The attempt ids the backend's cycle and proposal addresses take.
bool isPathID(const QString &id);

} // namespace kivo::ReportHistory
