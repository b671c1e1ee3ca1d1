#include "insights/AskTurnsDefaults.h"

#include <QJsonObject>

namespace kivo {

namespace {

// The JSON defaults hold no raw bytes, so each entry is the conversation's JSON text.
QList<AskKivoAI::Turn> read(const QJsonValue &entry)
{
    if (!entry.isString())
        return {};
    return AskKivoAI::readTurns(entry.toString().toUtf8());
}

} // namespace

AskTurnsDefaults::AskTurnsDefaults(Defaults &defaults, QString key, QString earlier)
    : m_defaults(defaults), m_key(std::move(key)), m_earlier(std::move(earlier))
{}

QList<AskKivoAI::Turn> AskTurnsDefaults::turns(const QString &userID, const QString &brandID)
{
    const QJsonObject users = m_defaults.value(m_key).toObject();
    const QJsonObject own = users.value(userID).toObject();
    if (own.contains(brandID))
        return read(own.value(brandID));

    // A conversation kept before it had an owner goes to the first user who opens it,
    // and to nobody else after that.
    QJsonObject earlier = m_defaults.value(m_earlier).toObject();
    if (!earlier.contains(brandID))
        return {};
    const QList<AskKivoAI::Turn> taken = read(earlier.take(brandID));
    save(taken, userID, brandID);
    if (earlier.isEmpty())
        m_defaults.remove(m_earlier);
    else
        m_defaults.setValue(m_earlier, earlier);
    return taken;
}

void AskTurnsDefaults::save(const QList<AskKivoAI::Turn> &turns, const QString &userID, const QString &brandID)
{
    QJsonObject users = m_defaults.value(m_key).toObject();
    QJsonObject own = users.value(userID).toObject();
    if (turns.isEmpty()) {
        own.remove(brandID);
    } else {
        const qsizetype keep = AskKivoAI::savedTurns;
        const auto kept = turns.size() <= keep ? turns : turns.sliced(turns.size() - keep);
        own.insert(brandID, QString::fromUtf8(AskKivoAI::writeTurns(kept)));
    }
    if (own.isEmpty())
        users.remove(userID);
    else
        users.insert(userID, own);
    m_defaults.setValue(m_key, users);
}

} // namespace kivo
