#pragma once

#include "metrics/CampaignRecord.h"
#include "session/SourceStatus.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

// One "What changed" note of the Home screen, identified by its text.
struct ChangeNote
{
    enum class Kind { attention, good };

    Kind kind = Kind::attention;
    QString text;

    QString id() const { return text; }
    bool operator==(const ChangeNote &) const = default;
};

namespace ChangeNotes {

// At most three notes: troubled sources in answer order, then the active campaign
// that spends without sales, then the strongest one.
QList<ChangeNote> make(const QList<SourceStatus> &sources, const QList<CampaignRecord> &campaigns,
                       const std::optional<QString> &currency);

} // namespace ChangeNotes
} // namespace kivo
