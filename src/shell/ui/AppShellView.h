#pragma once

#include "shell/SectionHost.h"
#include "shell/ui/QuickSwitcherView.h"
#include "shell/ui/SettingsSheet.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QHBoxLayout;

namespace kivo {

class SidebarView;
class WindowActivation;

// The desktop window's root view: the sidebar beside the current section's screen. Being
// the root, it starts the window's reloads (when the reload key changes, and for stale
// data when the application becomes active) and shows the workspace's failure text.
class AppShellView : public QWidget
{
    Q_OBJECT

public:
    // Builds a section's screen; the view replaces the screen whenever the section changes.
    using ScreenFactory = std::function<QWidget *(SectionHost &)>;

    static constexpr int sidebarWidth = 220;
    // The sidebar and the one-point rule beside it leave the rest of the width to a section.
    static constexpr int detailWidth(int windowWidth) { return windowWidth - sidebarWidth - 1; }

    explicit AppShellView(SectionHost &shell, QWidget *parent = nullptr);
    ~AppShellView() override;

    // A section's own screen joins the window. Until then a native section shows the
    // section frame with an empty body.
    void setScreen(ShellSection section, ScreenFactory factory);

    SidebarView *sidebar() const { return m_sidebar; }
    // The Jump-to palette and the Settings sheet while they are up.
    QuickSwitcherView *switcher() const { return m_switcher; }
    SettingsSheet *settingsSheet() const { return m_settings; }
    QWidget *screen() const { return m_screen; }
    QMessageBox *errorAlert() const { return m_alert; }
    // The reload key of the last run the model started.
    const QString &runningKey() const { return m_shell.runningKey(); }

Q_SIGNALS:
    // The application became active for this window.
    void activated();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showSection();
    void showError();
    void presentSheets();

    SectionHost &m_shell;
    std::map<ShellSection, ScreenFactory> m_factories;
    SidebarView *m_sidebar;
    QWidget *m_detail;
    QHBoxLayout *m_detailLayout;
    QWidget *m_screen = nullptr;
    std::optional<ShellSection> m_shown;
    QPointer<QMessageBox> m_alert;
    QPointer<QuickSwitcherView> m_switcher;
    QPointer<SettingsSheet> m_settings;
    WindowActivation *m_activation;
};

} // namespace kivo
