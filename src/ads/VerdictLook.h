#pragma once

#include "ads/AdRow.h"
#include "kit/ConnectionDot.h"
#include "kit/DesignToken.h"

#include <QString>

#include <optional>

namespace kivo {

// How an ad's verdict shows: a dot, a word and its colour.
struct VerdictLook
{
    ConnectionDot dot;
    QString text;
    ColorToken color;
    bool operator==(const VerdictLook &) const = default;
};
// Nothing for a row that is neither a winner nor wasting money.
std::optional<VerdictLook> verdictLook(std::optional<AdRow::Verdict> verdict);

} // namespace kivo
