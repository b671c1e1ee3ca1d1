#pragma once

#include "insights/InsightsDisplay.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kivo::SuggestionReview {

enum class Decision { approved, rejected };

QString rawValue(Decision decision);

const QString &changed();
const QString &ownerOnly();
const QString &notSaved();
const QString &notePrompt();

// Records one decision: nothing when it was recorded, else the sentence to show.
using Operation = std::function<QCoro::Task<std::optional<QString>>(InsightsDisplay::Proposal, Decision, QString)>;

// The longest note sent with a decision, in characters as a reader sees them.
inline constexpr int noteLimit = 2000;

// Sends the owner's decision with its note. Nothing when the backend saved it, else the
// sentence to show. Never throws.
QCoro::Task<std::optional<QString>> submit(APIWriting &api, QString brandID, InsightsDisplay::Proposal proposal,
                                           Decision decision, QString note);

} // namespace kivo::SuggestionReview
