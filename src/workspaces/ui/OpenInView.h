#pragma once

#include "workspaces/TabShortcuts.h"
#include "workspaces/ui/BrowserPane.h"

#include <QList>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;

namespace kivo {

class AddressFocusRequest;
class NoticeCard;
class ScreenHeader;
class WorkspaceListView;
class WorkspaceModel;
class WorkspaceShortcutMonitor;
struct WorkspaceTab;

// The "Open in…" section: the login workspaces on the left; on the right the selected
// workspace's header with its quick buttons, its strip of web tabs and the browser pane
// of the active web tab, or a notice when it has none. It keeps no data: every list and
// action goes through the workspace model. While it is shown in the active window it
// takes the tab keys (Ctrl+T, Ctrl+W, Ctrl+L, Ctrl+R, Ctrl+Shift+T, Ctrl+Shift+[ and ]).
class OpenInView : public QWidget
{
    Q_OBJECT

public:
    explicit OpenInView(WorkspaceModel &model, QWidget *parent = nullptr);
    ~OpenInView() override;

    AddressFocusRequest &addressFocusRequest() const { return *m_focusRequest; }

    // What the section shows now, for the window and for tests.
    ScreenHeader *header() const { return m_header; }
    QAbstractButton *addWorkspaceButton() const { return m_addWorkspace; }
    QAbstractButton *adsManagerButton() const { return m_adsManager; }
    QAbstractButton *businessSuiteButton() const { return m_businessSuite; }
    QAbstractButton *newTabButton() const { return m_newTab; }
    WorkspaceListView *workspaceList() const { return m_list; }
    QList<QAbstractButton *> tabButtons() const { return m_tabButtons; }
    QList<QAbstractButton *> tabCloseButtons() const { return m_closeButtons; }
    // The pane of the active web tab, none while the notice shows.
    BrowserPane *pane() const { return m_pane; }
    NoticeCard *notice() const { return m_notice; }

    // The context menus as they open; the caller shows and owns them.
    QMenu *tabMenu(const QUuid &tab);
    QMenu *workspaceMenu(const QUuid &workspace);

    void handleShortcut(TabShortcut shortcut);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeWorkspaceList();
    QWidget *makeMainColumn();
    QWidget *makeTabChip(const WorkspaceTab &tab, bool active);
    void modelChanged();
    void refresh();
    void refreshTabs();
    void refreshContent();
    void showPane(BrowserPane *pane);
    void newBrowserTab();
    void openAdsManager();
    QList<QUuid> webTabs() const;
    TabShortcuts::State shortcutState();

    WorkspaceModel &m_model;
    AddressFocusRequest *m_focusRequest;
    WorkspaceShortcutMonitor *m_monitor = nullptr;
    QUuid m_shownWorkspace;

    QAbstractButton *m_addWorkspace = nullptr;
    WorkspaceListView *m_list = nullptr;

    ScreenHeader *m_header = nullptr;
    QAbstractButton *m_adsManager = nullptr;
    QAbstractButton *m_businessSuite = nullptr;
    QAbstractButton *m_newTab = nullptr;
    QHBoxLayout *m_chipsLayout = nullptr;
    QList<QAbstractButton *> m_tabButtons;
    QList<QAbstractButton *> m_closeButtons;

    QVBoxLayout *m_contentLayout = nullptr;
    QPointer<BrowserPane> m_pane;
    QUuid m_paneTab;
    NoticeCard *m_notice = nullptr;
    QWidget *m_noticeArea = nullptr;
};

} // namespace kivo
