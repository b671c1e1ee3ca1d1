#pragma once

#include "insights/AskKivoAI.h"

namespace kivo {

// Where each user's conversation with each business is kept between runs: one user
// never reads another's. Never fails: a damaged entry reads as a shorter or empty
// conversation.
class AskTurnsStoring
{
public:
    virtual ~AskTurnsStoring();

    // Oldest first; empty when nothing is kept for the user and business.
    virtual QList<AskKivoAI::Turn> turns(const QString &userID, const QString &brandID) = 0;
    // Keeps the last 30 turns; the empty list forgets the conversation.
    virtual void save(const QList<AskKivoAI::Turn> &turns, const QString &userID, const QString &brandID) = 0;
};

} // namespace kivo
