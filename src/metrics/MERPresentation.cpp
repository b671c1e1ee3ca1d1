/*
 * Divides store sales by ad spend and gives no figure when an input is unusable, with the help
 * text that explains the ratio.
 */
#include "metrics/MERPresentation.h"

#include "kit/LocalizedText.h"

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo::MERPresentation {

std::optional<double> value(std::optional<double> revenue, std::optional<double> spend, bool authoritative)
{
    if (!authoritative || !revenue || !spend || !std::isfinite(*revenue) || !std::isfinite(*spend))
        return std::nullopt;
    // Zero revenue is a real ratio of 0, while zero spend has none.
    if (!(*revenue >= 0) || !(*spend > 0))
        return std::nullopt;
    const double ratio = *revenue / *spend;
    // Finite inputs can still overflow, as 1e308 over 0.1 does.
    if (!std::isfinite(ratio))
        return std::nullopt;
    return ratio;
}

const QString &definition()
{
    static const QString text = localizedText(u"Store sales ÷ combined Meta and Google ad spend"_s);
    return text;
}

} // namespace kivo::MERPresentation
