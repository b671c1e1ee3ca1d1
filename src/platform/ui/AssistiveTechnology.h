#pragma once

#include <QProcessEnvironment>

class QDBusConnection;

namespace kivo {

// Whether assistive technology (a screen reader, a magnifier that follows the focus)
// reads the desktop's programs, and what the browser engine needs to know of it.
namespace AssistiveTechnology {

// What the toolkit itself is told in the environment: the accessibility bridge forced
// on, or the accessibility bus named.
bool requestedIn(const QProcessEnvironment &environment);
// What the desktop says on the session bus (org.a11y.Status, IsEnabled or
// ScreenReaderEnabled), asked without starting the service that says it.
bool enabledOn(const QDBusConnection &session);

// Before the browser engine starts: on Linux the engine exposes web pages to assistive
// technology only when told so before it starts, so it is told whenever assistive
// technology is on. Told or not, it builds no page tree while nothing reads the window.
void prepareBrowserEngine();

} // namespace AssistiveTechnology

} // namespace kivo
