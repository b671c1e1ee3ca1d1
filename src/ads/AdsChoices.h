#pragma once

#include "ads/AdRow.h"
#include "ads/AdsDisplay.h"
#include "ads/AdsTable.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace kivo {

// What the merchant chose on the Ads screen: the chip, the search text, the sort, and
// the campaign whose sheet is open, as it was when tapped, with the change flow of its
// panel (a typed budget, a review waiting for approval). The shell keeps it while the
// window is away in the tray; a new business or period starts from these first values.
struct AdsChoices
{
    AdsDisplay::Filter filter = AdsDisplay::Filter::all;
    QString query;
    AdsTable::Sort sort;
    std::optional<AdRow> open;
    // Of the changes floor's own type; none until the open sheet's panel makes one.
    std::shared_ptr<QObject> sheetFlow;
};

} // namespace kivo
