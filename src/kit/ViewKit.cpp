#include "kit/ViewKit.h"

#include "kit/LocalizedText.h"

namespace kivo::ViewKit {

bool showsAction(const std::optional<QString> &actionTitle, bool hasAction)
{
    return actionTitle.has_value() && hasAction;
}

QString tileDetail(const std::optional<QString> &detail)
{
    return detail.value_or(QStringLiteral(" "));
}

ColorToken toneColor(Tone tone)
{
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

std::optional<VerdictLook> verdictLook(std::optional<AdRow::Verdict> verdict)
{
    if (!verdict)
        return std::nullopt;
    switch (*verdict) {
    case AdRow::Verdict::winner:
        return VerdictLook{ConnectionDot::ok, localizedText(QStringLiteral("Winner")),
                           ColorToken::positive};
    case AdRow::Verdict::wasting:
        return VerdictLook{ConnectionDot::problem, localizedText(QStringLiteral("Wasting money")),
                           ColorToken::negative};
    }
    return std::nullopt;
}

QString inlineFailureText(const QString &what)
{
    return localizedText(QStringLiteral("%@ couldn’t load."), {what});
}

QString staleBannerText(const QString &reason)
{
    return localizedText(QStringLiteral("Showing your last numbers. %@"), {reason});
}

QString rangeTitle(int days)
{
    if (days == 1)
        return localizedText(QStringLiteral("Today"));
    return localizedText(QStringLiteral("%@ days"), {QString::number(days)});
}

ColorToken goalDetailColor(GoalsPace::Tone tone)
{
    switch (tone) {
    case GoalsPace::Tone::good: return ColorToken::positive;
    case GoalsPace::Tone::bad: return ColorToken::caution;
    case GoalsPace::Tone::neutral: break;
    }
    return ColorToken::textSecondary;
}

ColorToken goalBarColor(GoalsPace::Tone tone)
{
    return tone == GoalsPace::Tone::bad ? ColorToken::caution : ColorToken::accent;
}

double goalBarFill(double width, double progress)
{
    // NaN compares false everywhere, so it fills nothing.
    return progress > 0 ? width * progress : 0;
}

QString goalTarget(const QString &goal) { return localizedText(QStringLiteral("goal %@"), {goal}); }

GoalsCardParts goalsCardParts(const GoalsPace::Card &card)
{
    GoalsCardParts parts;
    switch (card.kind) {
    case GoalsPace::Card::Kind::monthFailed:
        parts.failure = true;
        break;
    case GoalsPace::Card::Kind::invite:
        parts.invite = true;
        break;
    case GoalsPace::Card::Kind::pace:
        parts.box = true;
        parts.waiting = card.lines.isEmpty();
        parts.grid = !card.lines.isEmpty();
        parts.offLine = parts.grid && card.off >= 1;
        break;
    }
    return parts;
}

QString goalsDay(int elapsed, int days)
{
    return localizedText(QStringLiteral("Day %@ of %@"), {QString::number(elapsed), QString::number(days)});
}

QString goalsInviteTooltip(const QString &host)
{
    return localizedText(QStringLiteral("Set goals on")) + u' ' + host;
}

} // namespace kivo::ViewKit
