#pragma once

#include <QString>
#include <QUrl>

namespace kivo {

// Links into the service's web dashboard, on the build's web origin.
namespace KivoWeb {

QUrl reports();             // "/dashboard/reports"
QUrl connectionsSettings(); // "/dashboard/settings#connections"
QUrl billing();             // "/dashboard/billing"
QUrl goals();               // "/dashboard/goals"

// The text percent-encoded for a query value as JavaScript's encodeURIComponent does:
// only ASCII letters, digits and "-_.!~*'()" stay; everything else goes as UTF-8 bytes.
QString encodeComponent(const QString &text);

} // namespace KivoWeb

} // namespace kivo
