#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUrl>

#include <optional>

namespace kivo {

// Where the client keeps its data, and which addresses belong to the service.
namespace DesktopRuntime {

// The data directory, absolute: $PELORIN_DESKTOP_DATA when set (even empty), else
// "PelorinDesktop" in the user's data folder. Nothing is created here; the desktop
// store makes it with PrivateFiles::makeDirectory (0700).
QString root();
QString root(const QProcessEnvironment &environment);

// True exactly for "https" addresses on the origin's host with no port, user or
// password; path, query and fragment do not matter. The text form is the strict one:
// scheme and host are compared as written, case-sensitive. A QUrl has already
// lower-cased them, so it is tested in its encoded text form.
bool isPelorin(const QString &address);
bool isPelorin(const QUrl &url);

// A dashboard address ("/dashboard" or below) on the origin without its query and
// fragment; nothing for any other address.
std::optional<QString> restorable(const QString &address);
std::optional<QString> restorable(const QUrl &url);

} // namespace DesktopRuntime

} // namespace kivo
