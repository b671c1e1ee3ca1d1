#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace kivo {

// What the report readiness answer tells the owner: when reports arrive and what stands
// in the way of the next one.
namespace ReportReadiness {

// The sentence naming the days reports arrive on; none when reports are not allowed or
// the answer is unusable.
std::optional<QString> schedule(const QJsonValue &readiness);
// The sentences of the blockers the owner can know about, each once, in answer order.
QStringList ownerBlockers(const QJsonValue &readiness);
// The sentence for one blocker code; none for a code the owner need not hear of.
std::optional<QString> blockerLine(const QString &code);

} // namespace ReportReadiness

} // namespace kivo
