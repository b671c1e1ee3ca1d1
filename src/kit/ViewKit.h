#pragma once

#include "ads/AdRow.h"
#include "kit/ConnectionDot.h"
#include "kit/DesignToken.h"
#include "kit/Tone.h"
#include "metrics/GoalsPace.h"

#include <QString>

#include <array>
#include <optional>

// The wording and look decisions of the kit's views, kept apart from the widgets so
// that they can be checked without a display.
namespace kivo::ViewKit {

// A notice card or an empty note offers its button only with both a title and an action.
bool showsAction(const std::optional<QString> &actionTitle, bool hasAction);

// A tile's detail line; a single space without one, so that the line keeps its height.
QString tileDetail(const std::optional<QString> &detail);
ColorToken toneColor(Tone tone);

// A status dot: a fill, or none with a ring on the outline.
struct DotLook
{
    std::optional<ColorToken> fill;
    std::optional<ColorToken> ring;
    bool operator==(const DotLook &) const = default;
};
DotLook dotLook(ConnectionDot state);

struct VerdictLook
{
    ConnectionDot dot;
    QString text;
    ColorToken color;
    bool operator==(const VerdictLook &) const = default;
};
// Nothing for a row that is neither a winner nor wasting money.
std::optional<VerdictLook> verdictLook(std::optional<AdRow::Verdict> verdict);

QString inlineFailureText(const QString &what);
QString staleBannerText(const QString &reason);

// The periods of the range picker, in order, and the text of one.
inline constexpr std::array<int, 3> rangeOptions{1, 7, 30};
QString rangeTitle(int days);

// A goal line: its sentence coloured by tone (a bad pace in caution, not alarm), its bar
// in caution when bad and accent otherwise, filling the share of the width.
ColorToken goalDetailColor(GoalsPace::Tone tone);
ColorToken goalBarColor(GoalsPace::Tone tone);
double goalBarFill(double width, double progress);
QString goalTarget(const QString &goal);

// Which parts the Home goals card shows.
struct GoalsCardParts
{
    bool failure = false;  // the month's figures failed: only an inline failure
    bool invite = false;   // no goals: only the invitation
    bool box = false;      // the pace box with its day and its link
    bool waiting = false;  // pace without lines yet
    bool offLine = false;  // pace with at least one line off
    bool grid = false;     // pace with lines
    bool operator==(const GoalsCardParts &) const = default;
};
GoalsCardParts goalsCardParts(const GoalsPace::Card &card);
QString goalsDay(int elapsed, int days);
QString goalsInviteTooltip(const QString &host);

} // namespace kivo::ViewKit
