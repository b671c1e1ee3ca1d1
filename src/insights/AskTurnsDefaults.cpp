#include "insights/AskTurnsDefaults.h"

#include <QJsonObject>

namespace kivo {

AskTurnsDefaults::AskTurnsDefaults(Defaults &defaults, QString key) : m_defaults(defaults), m_key(std::move(key))
{}

QList<AskKivoAI::Turn> AskTurnsDefaults::turns(const QString &brandID) const
{
    // The JSON defaults hold no raw bytes, so each entry is the conversation's JSON text.
    const QJsonValue entry = m_defaults.value(m_key).toObject().value(brandID);
    if (!entry.isString())
        return {};
    return AskKivoAI::readTurns(entry.toString().toUtf8());
}

void AskTurnsDefaults::save(const QList<AskKivoAI::Turn> &turns, const QString &brandID)
{
    QJsonObject entries = m_defaults.value(m_key).toObject();
    if (turns.isEmpty()) {
        entries.remove(brandID);
    } else {
        const qsizetype keep = AskKivoAI::savedTurns;
        const auto kept = turns.size() <= keep ? turns : turns.sliced(turns.size() - keep);
        entries.insert(brandID, QString::fromUtf8(AskKivoAI::writeTurns(kept)));
    }
    m_defaults.setValue(m_key, entries);
}

} // namespace kivo
