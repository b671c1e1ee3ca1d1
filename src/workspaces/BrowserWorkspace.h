#pragma once

#include "workspaces/WorkspaceTab.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace kivo {

// A named login workspace: its own browser storage (named by `id`), tabs and closed tabs.
struct BrowserWorkspace
{
    static constexpr int closedTabsKept = 20;

    QUuid id;
    QString name;
    std::optional<QDateTime> lastOpened;
    QList<WorkspaceTab> tabs;
    std::optional<QUuid> selectedTab;
    std::optional<QString> pelorinBrandID;
    std::optional<QString> identityLabel;
    QList<WorkspaceTab> closedTabs; // most recently closed last

    // Removes the tab (never the last one) into `closedTabs` and moves the selection to
    // the tab that took its place when it was selected.
    void closeTab(QUuid tabID);
    // Brings back the most recently closed tab at the end, selected.
    void reopenTab();
    // Puts a copy with a new id right after the tab and selects it.
    void duplicateTab(QUuid tabID);
    // The selected web tab, else the first web tab.
    std::optional<QUuid> preferredWebTab() const;

    const WorkspaceTab *tab(const QUuid &tabID) const;
    WorkspaceTab *tab(const QUuid &tabID);

    // The web tabs, the only ones its list counts as pages.
    int pageCount() const;
    QString pagesLine() const;
    QString spokenName() const;
    // The section's title while this workspace is selected.
    QString sectionTitle() const;

    bool operator==(const BrowserWorkspace &) const = default;
};

} // namespace kivo
