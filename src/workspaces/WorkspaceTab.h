#pragma once

#include "workspaces/OutsideHosts.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

namespace kivo {

// One tab of a login workspace as the desktop settings file keeps it.
struct WorkspaceTab
{
    QUuid id;
    QString title;
    QString kind; // "overview", "web", "analytics" or "decisions"; any text is kept as read
    std::optional<QString> url;

    // The five tabs a new workspace starts with, with fresh ids at every call.
    static QList<WorkspaceTab> initial(const OutsideHosts &hosts = {});

    // The address that may be remembered for a tab: https only, no credentials, no
    // sign-in, recovery or dialog pages, no secrets in the query, no fragment.
    static std::optional<QString> safeURL(const QUrl &url);

    // What a screen reader says for the tab's chip and for its close button.
    QString spokenName() const;
    QString closeName() const;

    bool operator==(const WorkspaceTab &) const = default;
};

} // namespace kivo
