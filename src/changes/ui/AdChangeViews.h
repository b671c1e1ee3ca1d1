#pragma once

#include "ads/ui/AdChangeSlots.h"

namespace kivo {

class AdChangesStore;

// The Ads screen's change log and campaign panels, drawn from the shell's change store.
// The panel is offered only while the store is on for a business and the row is a Meta
// campaign it can change.
AdChangeSlots adChangeViews(AdChangesStore &store);

} // namespace kivo
