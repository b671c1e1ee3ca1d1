/*
 * Takes a snapshot of the chat store and derives from it what the conversation column shows. The
 * decisions below read that copy, except checkingConnection, which asks the store directly. An
 * empty connection means unknown and is treated as usable, while a held one that is not ready
 * blocks asking.
 */
#include "insights/AskDisplay.h"

#include "insights/AskStore.h"
#include "kit/LocalizedText.h"

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

bool lastIs(const QList<AskKivoAI::Turn> &turns, AskKivoAI::Role role)
{
    return !turns.isEmpty() && turns.last().role == role;
}

} // namespace

AskDisplay AskDisplay::of(const AskStore &store)
{
    return {store.turns(),   store.connection(), store.connectionFailed(),
            store.pending(), store.problem(),    store.needsSetup()};
}

std::optional<QString> AskDisplay::connectionLine() const
{
    if (!connection || !connection->ready)
        return std::nullopt;
    return localizedText(u"On %@."_s, {connection->label});
}

std::optional<AskDisplay::Notice> AskDisplay::notice() const
{
    // Setup outranks a failed check. The text is the connection's blocker text, else the problem's
    // message, else a fixed sentence.
    if (needsSetup) {
        // The service's own sentences are shown as they come.
        if (connection && connection->blockerText)
            return Notice{Notice::Kind::setup, *connection->blockerText};
        if (problem)
            return Notice{Notice::Kind::setup, problem->message};
        return Notice{Notice::Kind::setup, localizedText(u"Connect an AI first."_s)};
    }
    // A failed check is silent while an earlier connection is still held, as the store keeps that
    // one.
    if (connectionFailed && !connection) {
        return Notice{Notice::Kind::checkFailed,
                      localizedText(u"Couldn’t check which AI answers right now. You can still ask."_s)};
    }
    return std::nullopt;
}

bool AskDisplay::showsStarters() const
{
    return !needsSetup && turns.isEmpty();
}

bool AskDisplay::startersEnabled() const
{
    return !pending && !(connection && !connection->ready);
}

std::optional<AskDisplay::ProblemRow> AskDisplay::problemRow() const
{
    // During setup notice() speaks instead, so two banners never show together.
    if (!problem || needsSetup)
        return std::nullopt;
    return ProblemRow{problem->message, lastIs(turns, AskKivoAI::Role::user)};
}

QStringList AskDisplay::followUps() const
{
    // Suggestions belong to the last turn, so they vanish once a new question is appended.
    if (pending || !lastIs(turns, AskKivoAI::Role::assistant))
        return {};
    return turns.last().followUps.value_or(QStringList{});
}

bool AskDisplay::composerReady() const
{
    return (!connection || connection->ready) && !needsSetup;
}

bool AskDisplay::checkingConnection(const AskStore &store)
{
    return store.brandID() && !store.connection() && !store.connectionFailed();
}

} // namespace kivo
