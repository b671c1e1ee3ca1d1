/*
 * Holds the conversations in a map that lives as long as the object; an empty save drops the
 * entry, so the map holds no empty conversations through save().
 */
#include "insights/AskTurnsMemory.h"

namespace kivo {

QList<AskKivoAI::Turn> AskTurnsMemory::turns(const QString &userID, const QString &brandID)
{
    return store.value({userID, brandID});
}

void AskTurnsMemory::save(const QList<AskKivoAI::Turn> &turns, const QString &userID, const QString &brandID)
{
    // A longer list loses its oldest turns.
    const qsizetype keep = AskKivoAI::savedTurns;
    if (turns.isEmpty())
        store.remove({userID, brandID});
    else
        store.insert({userID, brandID}, turns.size() <= keep ? turns : turns.sliced(turns.size() - keep));
}

} // namespace kivo
