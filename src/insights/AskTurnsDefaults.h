#pragma once

#include "insights/AskTurnsStoring.h"
#include "platform/Defaults.h"

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The conversations in the user's defaults: one object under the key from business id
// to the JSON text of that business's turns.
class AskTurnsDefaults : public AskTurnsStoring
{
public:
    static inline const QString standardKey = u"ask.turns.v1"_s;

    // Works on the given defaults, which the caller keeps alive as long as this.
    explicit AskTurnsDefaults(Defaults &defaults, QString key = standardKey);

    QList<AskKivoAI::Turn> turns(const QString &brandID) const override;
    void save(const QList<AskKivoAI::Turn> &turns, const QString &brandID) override;

private:
    Defaults &m_defaults;
    QString m_key;
};

} // namespace kivo
