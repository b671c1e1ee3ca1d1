#pragma once

#include "insights/AskTurnsStoring.h"

#include <QMap>

namespace kivo {

// Conversations for this run only.
class AskTurnsMemory : public AskTurnsStoring
{
public:
    QList<AskKivoAI::Turn> turns(const QString &brandID) const override;
    void save(const QList<AskKivoAI::Turn> &turns, const QString &brandID) override;

    QMap<QString, QList<AskKivoAI::Turn>> store;
};

} // namespace kivo
