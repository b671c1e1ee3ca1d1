#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace kivo {

// One campaign of the "/campaigns" answer.
struct CampaignRecord
{
    QString name;
    QString status; // "unknown" when the answer has none
    double spend = 0;
    double roas = 0;
    double purchases = 0;
    QStringList flags;

    // Throws DecodingError without a "data" list, or when any campaign lacks a text
    // "name" or a numeric "spend".
    static QList<CampaignRecord> decodeList(const QByteArray &bytes);

    bool operator==(const CampaignRecord &) const = default;
};

} // namespace kivo
