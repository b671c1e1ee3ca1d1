/*
 * Turns the states of the kit's views into colour tokens and display text, through free functions
 * that keep no state and can be called in any order. Text with a variable part goes to
 * localizedText as a format plus its arguments, so the wording stays one whole phrase.
 */
#include "kit/ViewKit.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::ViewKit {

bool showsAction(const std::optional<QString> &actionTitle, bool hasAction)
{
    return actionTitle.has_value() && hasAction;
}

QString tileDetail(const std::optional<QString> &detail)
{
    return detail.value_or(u" "_s);
}

ColorToken toneColor(Tone tone)
{
    // The neutral case breaks out to the final return, which also catches a value outside the
    // enum.
    switch (tone) {
    case Tone::good: return ColorToken::positive;
    case Tone::bad: return ColorToken::negative;
    case Tone::neutral: break;
    }
    return ColorToken::textSecondary;
}

DotLook dotLook(ConnectionDot state)
{
    switch (state) {
    case ConnectionDot::ok: return {ColorToken::positive, std::nullopt};
    case ConnectionDot::attention: return {ColorToken::caution, std::nullopt};
    case ConnectionDot::problem: return {ColorToken::negative, std::nullopt};
    case ConnectionDot::off: break;
    }
    return {std::nullopt, ColorToken::textTertiary};
}

QString inlineFailureText(const QString &what)
{
    return localizedText(u"%@ couldn’t load."_s, {what});
}

QString staleBannerText(const QString &reason)
{
    return localizedText(u"Showing your last numbers. %@"_s, {reason});
}

QString rangeTitle(int days)
{
    // One day has wording of its own; 7 is passed as the text "7" into "%@ days".
    if (days == 1)
        return localizedText(u"Today"_s);
    return localizedText(u"%@ days"_s, {QString::number(days)});
}

} // namespace kivo::ViewKit
