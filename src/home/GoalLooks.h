#pragma once

#include "kit/DesignToken.h"
#include "metrics/GoalsPace.h"

#include <QString>

// The look decisions of the Home goals card, kept apart from its widgets so that they
// can be checked without a display.
namespace kivo::GoalLooks {

// A goal line: its sentence coloured by tone (a bad pace in caution, not alarm), its bar
// in caution when bad and accent otherwise, filling the share of the width.
ColorToken goalDetailColor(GoalsPace::Tone tone);
ColorToken goalBarColor(GoalsPace::Tone tone);
double goalBarFill(double width, double progress);
QString goalTarget(const QString &goal);

// Which parts the Home goals card shows.
struct GoalsCardParts
{
    bool failure = false; // the month's figures failed: only an inline failure
    bool invite = false;  // no goals: only the invitation
    bool box = false;     // the pace box with its day and its link
    bool waiting = false; // pace without lines yet
    bool offLine = false; // pace with at least one line off
    bool grid = false;    // pace with lines
    bool operator==(const GoalsCardParts &) const = default;
};
GoalsCardParts goalsCardParts(const GoalsPace::Card &card);
QString goalsDay(int elapsed, int days);
QString goalsInviteTooltip(const QString &host);

} // namespace kivo::GoalLooks
