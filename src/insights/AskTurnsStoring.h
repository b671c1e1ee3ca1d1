#pragma once

#include "insights/AskKivoAI.h"

namespace kivo {

// Where each business's conversation is kept between runs. Never fails: a damaged
// entry reads as a shorter or empty conversation.
class AskTurnsStoring
{
public:
    virtual ~AskTurnsStoring();

    // Oldest first; empty when nothing is kept for the business.
    virtual QList<AskKivoAI::Turn> turns(const QString &brandID) const = 0;
    // Keeps the last 30 turns; the empty list forgets the business's conversation.
    virtual void save(const QList<AskKivoAI::Turn> &turns, const QString &brandID) = 0;
};

} // namespace kivo
