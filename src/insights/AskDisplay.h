#pragma once

#include "insights/AskKivoAI.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

class AskStore;

// What the Ask section's conversation column shows, decided from the chat store's
// state; the view draws exactly this.
struct AskDisplay
{
    QList<AskKivoAI::Turn> turns{};
    std::optional<AskKivoAI::Connection> connection{};
    bool connectionFailed = false;
    bool pending = false;
    std::optional<AskKivoAI::Problem> problem{};
    bool needsSetup = false;

    bool operator==(const AskDisplay &) const = default;

    static AskDisplay of(const AskStore &store);

    // "On %@." naming the AI, while a ready connection is held.
    std::optional<QString> connectionLine() const;

    // The caution banner that asks to connect an AI, or the muted line of a failed check.
    struct Notice
    {
        enum class Kind { setup, checkFailed } kind;
        QString text;
        bool operator==(const Notice &) const = default;
    };
    std::optional<Notice> notice() const;

    bool showsStarters() const;
    bool startersEnabled() const;

    // The negative banner of a question that got no answer; "Try again" only while that
    // question is still the last turn.
    struct ProblemRow
    {
        QString message;
        bool offersRetry = false;
        bool operator==(const ProblemRow &) const = default;
    };
    std::optional<ProblemRow> problemRow() const;

    // The suggested next questions under the last answer; empty for no row.
    QStringList followUps() const;

    // The composer can take a question: an AI is known to answer, or none is known yet.
    bool composerReady() const;

    // The frame shows the data as updating: a business is held whose AI connection is
    // being checked for the first time.
    static bool checkingConnection(const AskStore &store);
};

} // namespace kivo
