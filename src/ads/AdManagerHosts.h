#pragma once

#include "workspaces/OutsideHosts.h"

#include <QString>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The ad platforms' own managers that a campaign links into. They are settings: a
// deployment may point them elsewhere. Meta's is the same host the web workspaces open.
struct AdManagerHosts
{
    QString meta = OutsideHosts().adsManager;
    QString google = u"ads.google.com"_s;

    bool operator==(const AdManagerHosts &) const = default;
};

} // namespace kivo
