#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// What the goal views draw, already worded: the fields of one goal line and of the Home
// goals card as the monthly goal pace gives them.
struct GoalLineContent
{
    enum class Tone { good, bad, neutral };

    QString label;
    QString actual;
    QString goal;
    QString detail;
    Tone tone = Tone::neutral;
    // Month to date against the goal, 0 to 1; only the money goals have one.
    std::optional<double> progress;

    bool operator==(const GoalLineContent &) const = default;
};

struct GoalsCardContent
{
    enum class Kind { pace, invite, monthFailed };

    Kind kind = Kind::invite;
    // For pace: the day of the month out of its days, every line and how many are off.
    int elapsed = 0;
    int days = 0;
    QList<GoalLineContent> lines;
    int off = 0;
    // The card's own texts, worded with the goal pace.
    QString offLine;
    QString inviteTitle;
    QString inviteBody;
    QString waitingBody;

    bool operator==(const GoalsCardContent &) const = default;
};

} // namespace kivo
