/*
 * Edits a workspace's tabs and selection in place, with the tab id as the link between the list,
 * the selection and the lookups. Closed tabs go onto a bounded stack, and reopening takes the
 * newest one back. An unknown id changes nothing, and the last open tab cannot be closed, so
 * closing always leaves a tab to select.
 */
#include "workspaces/BrowserWorkspace.h"

#include "kit/LocalizedText.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

qsizetype indexOf(const QList<WorkspaceTab> &tabs, const QUuid &tabID)
{
    const auto found = std::find_if(tabs.begin(), tabs.end(), [&](const WorkspaceTab &tab) { return tab.id == tabID; });
    return found == tabs.end() ? -1 : found - tabs.begin();
}

} // namespace

void BrowserWorkspace::closeTab(QUuid tabID)
{
    const qsizetype i = indexOf(tabs, tabID);
    if (tabs.size() < 2 || i < 0)
        return;
    closedTabs.append(tabs.takeAt(i));
    // New entries go to the end, so trimming from the front drops the tabs closed longest ago.
    if (closedTabs.size() > closedTabsKept)
        closedTabs.remove(0, closedTabs.size() - closedTabsKept);
    // After the removal, index i holds the right-hand neighbour. Closing the last of three tabs (i
    // = 2) leaves two, so min(2, 1) = 1 selects the new last tab.
    if (selectedTab == tabID)
        selectedTab = tabs.at(std::min(i, tabs.size() - 1)).id;
}

void BrowserWorkspace::reopenTab()
{
    if (closedTabs.isEmpty())
        return;
    const WorkspaceTab reopened = closedTabs.takeLast();
    // The entry has already left the stack, so a tab whose id is open again is simply dropped.
    if (indexOf(tabs, reopened.id) >= 0)
        return;
    tabs.append(reopened);
    selectedTab = reopened.id;
}

void BrowserWorkspace::duplicateTab(QUuid tabID)
{
    const qsizetype i = indexOf(tabs, tabID);
    if (i < 0)
        return;
    WorkspaceTab copy = tabs.at(i);
    // The copy needs its own id, because lookups stop at the first match and would never reach a
    // second tab with the same one.
    copy.id = QUuid::createUuid();
    tabs.insert(i + 1, copy);
    selectedTab = copy.id;
}

// The selected tab wins wherever it stands, so the loop cannot stop at the first web tab. Without
// any web tab the result is empty.
std::optional<QUuid> BrowserWorkspace::preferredWebTab() const
{
    std::optional<QUuid> first;
    for (const WorkspaceTab &tab : tabs) {
        if (tab.kind != u"web"_s)
            continue;
        if (tab.id == selectedTab)
            return tab.id;
        if (!first)
            first = tab.id;
    }
    return first;
}

const WorkspaceTab *BrowserWorkspace::tab(const QUuid &tabID) const
{
    const qsizetype i = indexOf(tabs, tabID);
    return i < 0 ? nullptr : &tabs.at(i);
}

// The pointer leads into the list and must not be kept across adding or removing tabs.
WorkspaceTab *BrowserWorkspace::tab(const QUuid &tabID)
{
    const qsizetype i = indexOf(tabs, tabID);
    return i < 0 ? nullptr : &tabs[i];
}

int BrowserWorkspace::pageCount() const
{
    return static_cast<int>(
        std::count_if(tabs.cbegin(), tabs.cend(), [](const WorkspaceTab &tab) { return tab.kind == u"web"_s; }));
}

QString BrowserWorkspace::pagesLine() const
{
    return localizedText(u"%@ pages"_s, {QString::number(pageCount())});
}

QString BrowserWorkspace::spokenName() const
{
    return localizedText(u"Workspace: %@"_s, {name});
}

QString BrowserWorkspace::sectionTitle() const
{
    return localizedText(u"Open in… · %@"_s, {name});
}

} // namespace kivo
