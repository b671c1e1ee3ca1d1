#pragma once

#include "session/Brand.h"

#include <QList>
#include <QString>

#include <optional>

namespace kivo {

namespace BusinessSelection {
// The desktop window's business: the saved one when the account still has it, else the
// one bound to the selected workspace, else the first; nothing without businesses.
std::optional<Brand> resolve(const std::optional<QString> &saved, const std::optional<QString> &workspaceBound,
                             const QList<Brand> &available);
} // namespace BusinessSelection

} // namespace kivo
