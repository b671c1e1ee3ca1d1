#pragma once

#include "metrics/BackendTimestamp.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kivo {

// What the Insights section shows of a business, built once per load from four untyped
// answers: its situation (free plan, waiting, failed attempt, report) and the words for
// it, with the latest report and the ad drafts. The schedule and setup problems are read
// by ReportReadiness.
struct InsightsDisplay
{
    enum class State { upgrade, waiting, failed, report };

    struct Proposal
    {
        enum class Review { pendingReview, approved, rejected };

        QString id;
        qint64 version = 0;
        Review state = Review::pendingReview;

        // "pending_review", "approved", "rejected".
        static QString rawValue(Review review);
        static std::optional<Review> review(const QString &raw);
        // The badge text of a state.
        static QString label(Review review);

        bool operator==(const Proposal &) const = default;
    };

    struct Finding
    {
        QString text;
        QString sure;
        std::optional<QString> alternative;
        std::optional<QString> check;

        // How sure, then the other reading when there is one.
        QString sureLine() const;
        std::optional<QString> checkLine() const;

        bool operator==(const Finding &) const = default;
    };

    struct Suggestion
    {
        QString kind;
        QString text;
        std::optional<QString> effect;
        std::optional<QString> measure;
        std::optional<QString> undo;
        std::optional<Proposal> proposal;

        bool operator==(const Suggestion &) const = default;
    };

    struct Report
    {
        std::optional<QString> date;
        QString summary;
        QList<Finding> findings;
        QList<Suggestion> suggestions;
        QStringList limits;

        bool operator==(const Report &) const = default;
    };

    // A proposal of the operating answer with what it matches a suggestion by.
    struct Listed
    {
        Proposal proposal;
        QString cycleID;
        QString instruction;

        bool operator==(const Listed &) const = default;
    };

    struct Variant
    {
        QString headline;
        QString text;
        QString brief;

        // Empty when the variant has no picture brief.
        QString briefLine() const;

        bool operator==(const Variant &) const = default;
    };

    struct Draft
    {
        QString id;
        QString state;
        QList<Variant> variants;

        bool operator==(const Draft &) const = default;
    };

    struct Upgrade
    {
        bool cta = true;

        bool operator==(const Upgrade &) const = default;
    };

    // What the operating answer gives the model.
    struct Operating
    {
        QList<Listed> proposals;
        QList<Draft> drafts;
        bool canReview = false;
    };

    State state = State::waiting;
    QString title;
    std::optional<QString> body;
    std::optional<QString> schedule;
    QStringList blockers;
    std::optional<Report> report;
    int pendingCount = 0;
    bool canReview = false;
    QList<Draft> drafts;
    std::optional<Upgrade> upgrade;

    bool operator==(const InsightsDisplay &) const = default;

    // The suggestions waiting for an OK, then the schedule; none when neither is known.
    std::optional<QString> statusLine() const;

    // Absent answers are QJsonValue::Undefined.
    static InsightsDisplay make(const QJsonValue &entitlement, const QJsonValue &readiness, const QJsonValue &latest,
                                const QJsonValue &operating);
    static std::optional<Report> parseReport(const QJsonValue &latest, const QList<Listed> &proposals);
    static Operating parseOperating(const QJsonValue &operating);
    // true, false or unknown.
    static std::optional<bool> isFreePlan(const QJsonValue &entitlement);

    static QString when(const std::optional<QString> &text, const std::optional<QString> &zoneID)
    {
        return BackendTimestamp::when(text, zoneID);
    }

    static QString kindWords(const QString &kind);
    static const QString &upgradeBody();
    static const QString &freeStaysFree();
    static const QString &reviewNote();
    // What the report's header asks of a reviewer, with the review note.
    static QString reviewPrompt();
    static QString limitLine(const QString &limit);
    // The links to the website's evidence and report history, naming its host.
    static QString evidenceLink();
    static QString historyLink();
    // (label, text) pairs of the upgrade panel's example card.
    static const QList<std::pair<QString, QString>> &example();
};

} // namespace kivo
