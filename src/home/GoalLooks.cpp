/*
 * Maps a goal's tone and a card's state to colours, bar width, visible parts and wording. The
 * functions keep no state and don't call each other, so a widget can use them in whatever order it
 * likes.
 */
#include "home/GoalLooks.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::GoalLooks {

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

// A width of 200 with progress 0.25 fills 50, while zero or negative progress fills 0.
double goalBarFill(double width, double progress)
{
    // NaN compares false everywhere, so it fills nothing.
    return progress > 0 ? width * progress : 0;
}

QString goalTarget(const QString &goal)
{
    return localizedText(u"goal %@"_s, {goal});
}

// Starts with all parts hidden, so a failed month or an invitation shows nothing else. A pace card
// with no lines gives box and waiting; one with lines and off = 1 gives box, grid and offLine.
GoalsCardParts goalsCardParts(const GoalsPace::Card &card)
{
    GoalsCardParts parts;
    switch (card.kind) {
    case GoalsPace::Card::Kind::monthFailed: parts.failure = true; break;
    case GoalsPace::Card::Kind::invite: parts.invite = true; break;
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
    return localizedText(u"Day %@ of %@"_s, {QString::number(elapsed), QString::number(days)});
}

QString goalsInviteTooltip(const QString &host)
{
    return localizedText(u"Set goals on"_s) + u' ' + host;
}

} // namespace kivo::GoalLooks
