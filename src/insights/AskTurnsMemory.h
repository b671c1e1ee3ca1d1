#pragma once

#include "insights/AskTurnsStoring.h"

#include <QMap>
#include <QPair>

namespace kivo {

// Conversations for this run only.
class AskTurnsMemory : public AskTurnsStoring
{
public:
    QList<AskKivoAI::Turn> turns(const QString &userID, const QString &brandID) override;
    void save(const QList<AskKivoAI::Turn> &turns, const QString &userID, const QString &brandID) override;

    // Under (user id, business id).
    QMap<QPair<QString, QString>, QList<AskKivoAI::Turn>> store;
};

} // namespace kivo
