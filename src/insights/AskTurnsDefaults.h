#pragma once

#include "insights/AskTurnsStoring.h"
#include "platform/Defaults.h"

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The conversations in the user's defaults: one object under the key from user id to an
// object from business id to the JSON text of that user's turns with the business.
// The earlier form, one object from business id alone to the text, stays readable under
// its own key: the first user who opens the business takes its conversation over, and
// it is kept under that user from then on.
class AskTurnsDefaults : public AskTurnsStoring
{
public:
    static inline const QString standardKey = u"ask.turns.v2"_s;
    static inline const QString earlierKey = u"ask.turns.v1"_s;

    // Works on the given defaults, which the caller keeps alive as long as this.
    explicit AskTurnsDefaults(Defaults &defaults, QString key = standardKey, QString earlier = earlierKey);

    QList<AskKivoAI::Turn> turns(const QString &userID, const QString &brandID) override;
    void save(const QList<AskKivoAI::Turn> &turns, const QString &userID, const QString &brandID) override;

private:
    Defaults &m_defaults;
    QString m_key;
    QString m_earlier;
};

} // namespace kivo
