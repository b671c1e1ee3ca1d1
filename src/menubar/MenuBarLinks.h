#pragma once

#include <QUrl>

namespace kivo {

namespace MenuBarLinks {

// The service's campaign page, "/dashboard/action-queue" on the web origin.
const QUrl &createCampaign();

} // namespace MenuBarLinks
} // namespace kivo
