#pragma once

#include "ads/AdsDisplay.h"
#include "ads/AdsExtras.h"
#include "session/APIReading.h"
#include "session/SourceStatus.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The Ads section's snapshot for one business and period, as the Ads screen store keeps it.
struct AdsScreenData
{
    AdsDisplay view;
    std::optional<QString> currency; // the business's; every amount of the screen is in it
    QString periodText;              // "today so far", "last 7 days"
    bool metaFailed = false;
    bool googleFailed = false;
    QList<SourceStatus> sources;
    AdsExtras extras;

    // The lead block's label: the campaigns of the period.
    QString leadLabel() const;

    static inline const QString metaPath = u"/facebook/overview"_s;
    static inline const QString googlePath = u"/google/overview"_s;
    static inline const QString statusPath = u"/campaigns"_s;

    // Reads the business period, both platforms' campaigns, the Meta statuses and the
    // side panels, one after another. Throws when the period cannot be read or verified,
    // and the Meta read's error when neither platform's campaigns could be read. `rates`
    // are the last saved exchange rates, for the verdicts' limits; `states` is handed to
    // the side panels' read.
    static QCoro::Task<AdsScreenData> fetch(APIReading &api, QString brandID, int days, StateLog &states,
                                            std::optional<ExchangeTable> rates = {});
};

} // namespace kivo
