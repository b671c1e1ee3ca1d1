#include "ads/VerdictLook.h"

#include "kit/LocalizedText.h"

namespace kivo {

std::optional<VerdictLook> verdictLook(std::optional<AdRow::Verdict> verdict)
{
    if (!verdict)
        return std::nullopt;
    switch (*verdict) {
    case AdRow::Verdict::winner:
        return VerdictLook{ConnectionDot::ok, localizedText(QStringLiteral("Winner")), ColorToken::positive};
    case AdRow::Verdict::wasting:
        return VerdictLook{ConnectionDot::problem, localizedText(QStringLiteral("Wasting money")),
                           ColorToken::negative};
    }
    return std::nullopt;
}

} // namespace kivo
