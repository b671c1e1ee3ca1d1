#pragma once

#include "kit/DesignToken.h"
#include "ledger/BrainLedgerText.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace kivo {

// What the Brain section's views show, decided where a plain test can check it: which
// state the section is in, and the texts, colours and choices of its header, tiles,
// cross-check card, weekly bars, lesson rows, decision log and decision rows.
namespace BrainDisplay {

// ---- Brain screen ------------------------------------------------------------------

enum class State { loading, failed, unavailable, loaded };
State state(const std::optional<BrainLedger::Loaded<BrainLedger::Overview>> &overview, bool overviewFailed);

// One choice of a segmented control: the value it stands for and its title.
struct Option
{
    QString value;
    QString title;

    bool operator==(const Option &) const = default;
};

// "7 days", "30 days", "90 days", "All", by the ranges' raw values.
QList<Option> rangeOptions();

// "Latest call 9 Mar 2025", when the overview names its latest day.
std::optional<QString> latestCall(const BrainLedger::Overview &overview);
// "Right 61% of the time" or "Not graded yet".
QString headline(const BrainLedger::Overview &overview);
// What the calls were and where they came from, for the range and the business.
QString summary(const BrainLedger::Overview &overview, BrainLedger::Range range,
                const std::optional<QString> &business);

struct Tile
{
    QString label;
    QString value;
    QString detail; // a single space when there is nothing to say, so the line stays
    ColorToken detailColor = ColorToken::textSecondary;
    std::optional<QString> help = std::nullopt;
    std::optional<QString> helpLabel = std::nullopt;

    bool operator==(const Tile &) const = default;
};
// Calls recorded, proven right, saved or made, cost of wrong calls.
QList<Tile> tiles(const BrainLedger::Overview &overview, const BrainLedger::Cash &cash);

// "1 Jun 2024 – 9 Mar 2025"
QString crossCheckDates(const BrainLedger::CrossCheck &check);

struct Panel
{
    QString title;
    QString count;
    QString line;
    std::optional<QString> detail;
    ColorToken detailColor = ColorToken::textSecondary;

    bool operator==(const Panel &) const = default;
};
Panel followedPanel(const BrainLedger::CrossCheck &check, const BrainLedger::Cash &cash);
Panel ignoredPanel(const BrainLedger::CrossCheck &check, const BrainLedger::Cash &cash);

// The weeks the bars show: the last 12, in the answer's order.
QList<BrainLedger::Week> recentWeeks(const QList<BrainLedger::Week> &weeks);

// The link to the section's page of the web dashboard, and that page.
QString playbookLinkTitle();
QUrl brainPage();

// ---- Weekly bars -------------------------------------------------------------------

// "3 Mar", or the week's start as received when it names no day.
QString weekLabel(const BrainLedger::Week &week);
// "67%" or the en dash.
QString weekShare(const BrainLedger::Week &week);
// "Week of 3 Mar: 67% of 12" or "Week of 3 Mar: no clear result".
QString weekAccessibleLabel(const BrainLedger::Week &week);
// The filled part of the bar, 0 to 1.
double weekFill(const BrainLedger::Week &week);

// ---- Lesson rows -------------------------------------------------------------------

// "Scaling winners · 1,234 calls"
QString lessonTitle(const BrainLedger::Lesson &lesson);
// "71% right" or "Not graded"
QString lessonRight(const BrainLedger::Lesson &lesson);
// The right part of the share bar, 0 to 1; none of the bar is filled without grades.
struct LessonShare
{
    double right = 0;
    double wrong = 0;

    bool operator==(const LessonShare &) const = default;
};
LessonShare lessonShare(const BrainLedger::Lesson &lesson);
// "98,000 saved (est.)" and "21,000 missed", each only when above 0.
struct LessonMoney
{
    std::optional<QString> saved;
    std::optional<QString> missed;

    bool operator==(const LessonMoney &) const = default;
};
LessonMoney lessonMoney(const BrainLedger::Lesson &lesson, const BrainLedger::Cash &cash);

// ---- Decision log ------------------------------------------------------------------

// What happened to the calls and their kinds, as the log's filters offer them.
const QList<Option> &whatOptions();
const QList<Option> &actionOptions();
// The what options with each one's count from the page ("Ignored 7"); none without one.
QList<Option> countedWhatOptions(const std::optional<BrainLedger::Page> &page);

// The filters after a choice of what happened, a kind of call, or a search.
BrainLedger::Filters choosingWhat(const BrainLedger::Filters &filters, const QString &what);
BrainLedger::Filters choosingAction(const BrainLedger::Filters &filters, const QString &action);
BrainLedger::Filters searching(const BrainLedger::Filters &filters, const QString &draft);

// "1,204 in 3 Mar 2025 – 9 Mar 2025"
std::optional<QString> logRangeLine(const std::optional<BrainLedger::Page> &page);

// The search field's limit, in characters as a reader counts them.
inline constexpr int searchLimit = 100;
QString limitedDraft(const QString &draft);

// The button under the rows, when the page holds fewer than its total.
struct MoreButton
{
    QString title;
    bool enabled = false;

    bool operator==(const MoreButton &) const = default;
};
std::optional<MoreButton> moreButton(const BrainLedger::Page &page, int shown, bool loading);

// ---- Decision rows -----------------------------------------------------------------

ColorToken outcomeColor(const QString &what);
ColorToken gradeColor(const std::optional<BrainLedger::Grade> &grade);

} // namespace BrainDisplay

} // namespace kivo
