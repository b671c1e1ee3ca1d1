#pragma once

#include "alerts/AlertsSeenStoring.h"
#include "platform/Defaults.h"

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// Seen ids in the user's defaults under "alerts.seen.v1": one object for all
// businesses, each member an array of ids sorted ascending. The set is stored whole:
// the alerts centre bounds it (AlertsList::fresh).
class AlertsSeenDefaults final : public AlertsSeenStoring
{
public:
    static inline const QString key = u"alerts.seen.v1"_s;

    explicit AlertsSeenDefaults(Defaults &defaults);

    // An entry that is not an array of texts counts as never looked at.
    std::optional<QSet<QString>> seen(const QString &brandID) const override;
    // Other businesses' entries stay; anything but an object under the key is replaced.
    void save(const QSet<QString> &ids, const QString &brandID) override;

private:
    Defaults &m_defaults;
};

} // namespace kivo
