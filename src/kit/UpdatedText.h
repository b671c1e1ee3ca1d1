#pragma once

#include "kit/TextLocale.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace kivo::UpdatedText {

// The header's "when were these numbers updated" text: "Updating…" while a load runs,
// else "Updated <relative>" for a snapshot's date, else nothing (an empty text).
// `locale` is an ICU locale id.
QString text(const std::optional<QDateTime> &date, bool loading, const QDateTime &now,
             const QString &locale = TextLocale::name());

// "just now" under a minute (and for a date in the future), else the largest whole
// calendar unit between the two in the locale's short style, e.g. "5 min. ago".
QString relative(const QDateTime &date, const QDateTime &now, const QString &locale = TextLocale::name());

} // namespace kivo::UpdatedText
