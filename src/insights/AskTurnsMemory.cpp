#include "insights/AskTurnsMemory.h"

namespace kivo {

QList<AskKivoAI::Turn> AskTurnsMemory::turns(const QString &brandID) const
{
    return store.value(brandID);
}

void AskTurnsMemory::save(const QList<AskKivoAI::Turn> &turns, const QString &brandID)
{
    const qsizetype keep = AskKivoAI::savedTurns;
    store.insert(brandID, turns.size() <= keep ? turns : turns.sliced(turns.size() - keep));
}

} // namespace kivo
