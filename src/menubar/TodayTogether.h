#pragma once

#include <QObject>

#include <functional>

namespace kivo {

class PopoverStore;
class SectionHost;

// The tray and the window's sidebar show today's figures of one business from the same
// refresh: a forced reload of the window refreshes the tray when it shows that business
// today, and each other load of the tray's figures reloads the sidebar's line when they
// show the same business (the window's reload has read it already). Both read the same
// answer, so they show the same figure.
// The connections live as long as `context`.
void refreshTogether(SectionHost &shell, PopoverStore &tray, std::function<void()> refreshTray, QObject *context);

} // namespace kivo
