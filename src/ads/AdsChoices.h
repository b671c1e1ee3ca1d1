#pragma once

#include "ads/AdRow.h"
#include "ads/AdsDisplay.h"
#include "ads/AdsTable.h"

#include <QString>

#include <optional>

namespace kivo {

// What the merchant chose on the Ads screen: the chip, the search text, the sort, and
// the campaign whose sheet is open, as it was when tapped. The shell keeps it while the
// window is away in the tray; a new business or period starts from these first values.
struct AdsChoices
{
    AdsDisplay::Filter filter = AdsDisplay::Filter::all;
    QString query;
    AdsTable::Sort sort;
    std::optional<AdRow> open;

    bool operator==(const AdsChoices &) const = default;
};

} // namespace kivo
