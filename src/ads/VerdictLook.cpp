/*
 * Maps a campaign's verdict to the dot, word and colour that stand for it, so the three are chosen
 * in one place.
 */
#include "ads/VerdictLook.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

std::optional<VerdictLook> verdictLook(std::optional<AdRow::Verdict> verdict)
{
    if (!verdict)
        return std::nullopt;
    switch (*verdict) {
    case AdRow::Verdict::winner:
        return VerdictLook{ConnectionDot::ok, localizedText(u"Winner"_s), ColorToken::positive};
    case AdRow::Verdict::wasting:
        return VerdictLook{ConnectionDot::problem, localizedText(u"Wasting money"_s), ColorToken::negative};
    }
    // With no default label in the switch, a compiler that checks enums can point out a verdict
    // added without a look.
    return std::nullopt;
}

} // namespace kivo
