/*
 * Plain value records with member-by-member equality, which the functions in BrainLedgerText.cpp
 * turn into words. Counts start at 0, while a figure that may be missing is optional, so "not
 * known" stays apart from 0. Codes such as actions and outcomes stay text, so one the word tables
 * don't know can still be carried and shown. Only the overview answer is wrapped in Loaded, which
 * gives it three outcomes: rejected, a reason, or a value.
 */
#pragma once

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <variant>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The records the autopilot ledger's three answers decode into, and their decoders. Its
// days and queries are in BrainLedgerDays.h, texts and word tables in BrainLedgerText.h.
namespace BrainLedger {

// ---- Overview answer -------------------------------------------------------------

enum class Unavailable { notReady, noCallsYet };

// Either the answer's value or why the service has none to show yet.
template<typename Value>
struct Loaded
{
    // Value comes first, so a default-made Loaded holds a default Value and reads as available,
    // not as a reason.
    std::variant<Value, Unavailable> state;

    static Loaded available(Value value) { return Loaded{std::move(value)}; }
    // The alternative is picked by the argument's type, so Value can't itself be Unavailable.
    static Loaded unavailable(Unavailable reason) { return Loaded{reason}; }

    // Null when a reason is held. The pointer leads into this object, so it must not outlive it or
    // a new assignment to state.
    const Value *value() const { return std::get_if<Value>(&state); }
    std::optional<Unavailable> reason() const
    {
        if (const auto *reason = std::get_if<Unavailable>(&state))
            return *reason;
        return std::nullopt;
    }

    bool operator==(const Loaded &) const = default;
};

struct Source
{
    qint64 calls = 0;
    std::optional<QString> firstDay;
    std::optional<QString> lastDay;

    bool operator==(const Source &) const = default;
};

struct Week
{
    // Day text of the "yyyy-MM-dd" kind is not checked by the type.
    QString weekStart;
    qint64 graded = 0;
    qint64 right = 0;
    qint64 wrong = 0;
    std::optional<qint64> rightPct = std::nullopt;

    bool operator==(const Week &) const = default;
};

struct Lesson
{
    QString action;
    qint64 decisions = 0;
    qint64 right = 0;
    qint64 wrong = 0;
    std::optional<double> saved = std::nullopt;
    // costliest() reads a missing amount as 0, so such a lesson is never named there.
    std::optional<double> blunders = std::nullopt;
    std::optional<qint64> rightPct = std::nullopt;
    bool estimate = false;

    bool operator==(const Lesson &) const = default;
};

struct Overview
{
    qint64 calls = 0;
    qint64 changes = 0;
    qint64 graded = 0;
    qint64 right = 0;
    qint64 wrong = 0;
    std::optional<qint64> rightPct;
    double saved = 0;
    double missed = 0;
    std::optional<QString> lastDay;
    std::optional<QString> firstCall;
    // sourcesText() mentions a source only when it has calls and the days its sentence needs.
    Source test;
    Source replay;
    QList<Week> weeks;
    QList<Lesson> lessons;

    bool operator==(const Overview &) const = default;
};

// The answers arrive parsed and checked for the business (undefined when unusable);
// nothing back means the answer is rejected. None of the decoders throws.
std::optional<Loaded<Overview>> overview(const QJsonValue &answer);
// Gives a plain Source instead of an optional, so a caller can't tell a rejected value from an
// empty one by the return type.
Source source(const QJsonValue &value);

// ---- Cross-check answer ----------------------------------------------------------

struct Measured
{
    qint64 count = 0;
    // Gates the profit sentences: at 0 they are left out, whatever before and after hold.
    qint64 measured = 0;
    std::optional<double> before;
    std::optional<double> after;
    std::optional<double> change;

    bool operator==(const Measured &) const = default;
};

struct CrossCheck
{
    QString from;
    QString to;
    qint64 followedCalls = 0;
    qint64 followedGraded = 0;
    std::optional<qint64> followedRightPct;
    Measured followed;
    qint64 ignoredCalls = 0;
    qint64 ignoredGraded = 0;
    std::optional<qint64> ignoredRightPct;
    double costOfIgnoring = 0;
    double savedByIgnoring = 0;
    qint64 testModeCalls = 0;
    qint64 replayCalls = 0;
    Measured carriedOut;
    Measured rejected;
    Measured expired;
    // Waiting and failed suggestions are bare counts, without the profit figures the other three
    // outcomes carry.
    qint64 waiting = 0;
    qint64 failed = 0;

    bool operator==(const CrossCheck &) const = default;
};

std::optional<CrossCheck> crossCheck(const QJsonValue &answer);
Measured measured(const QJsonValue &value);

// ---- Decision page answer --------------------------------------------------------

struct Grade
{
    QString verdict;
    // The texts show its size only; the direction comes from the verdict.
    std::optional<double> impact = std::nullopt;
    bool estimate = false;

    bool operator==(const Grade &) const = default;
};

struct Side
{
    // Empty here and a missing Side in Row have the same effect: no before-and-after line.
    std::optional<double> profitPerDay;

    bool operator==(const Side &) const = default;
};

struct MetaSeen
{
    qint64 adsets = 0;
    qint64 learning = 0;
    qint64 success = 0;
    qint64 fail = 0;
    std::optional<QString> lastEdit;
    bool budgetSharing = false;
    std::optional<qint64> opportunityScore;

    bool operator==(const MetaSeen &) const = default;
};

struct Row
{
    QString id;
    QString kind;
    QString source;
    QString day;
    QString action;
    QString campaignID;
    QString campaignName;
    std::optional<QString> reason;
    std::optional<QString> rule;
    std::optional<double> budgetFrom;
    std::optional<double> budgetTo;
    QString what;
    // Read only when what is "carried_out".
    std::optional<QString> how;
    std::optional<Grade> grade;
    std::optional<Side> before;
    std::optional<Side> after;
    std::optional<MetaSeen> meta;

    bool operator==(const Row &) const = default;
};

struct Page
{
    QString from;
    QString to;
    qint64 total = 0;
    // QMap keeps its keys sorted, so walking the counts gives code order, not the order received.
    QMap<QString, qint64> whatCounts;
    QList<Row> rows;

    bool operator==(const Page &) const = default;
};

std::optional<Page> page(const QJsonValue &answer);
std::optional<Side> side(const QJsonValue &value);

} // namespace BrainLedger

} // namespace kivo
