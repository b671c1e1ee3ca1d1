/*
 * Gives the window shell one object for both the workspace model and the state of its sheets. The
 * model is borrowed and shared with others, while the sheet flags live and die with this object.
 * Code that needs more than the ShellWorkspace interface reaches the two through workspace() and
 * sheets().
 */
#pragma once

#include "shell/SheetFlags.h"
#include "shell/ShellWorkspace.h"
#include "workspaces/WorkspaceModel.h"

namespace kivo {

// The workspace model and its desktop settings as the window shell sees them, with the
// flags of the window's sheets.
class DesktopShellWorkspace final : public ShellWorkspace
{
    Q_OBJECT

public:
    // Keeps a reference to the model, which must therefore outlive this object; the parent owns
    // only the adapter.
    explicit DesktopShellWorkspace(WorkspaceModel &workspace, QObject *parent = nullptr);

    WorkspaceModel &workspace() const { return m_workspace; }
    SheetFlags &sheets() { return m_sheets; }

    std::optional<QString> savedBrandID() const override;
    std::optional<QString> workspaceBrandID() const override;
    void setSavedBrandID(const QString &brandID) override;
    void save() override;
    std::optional<int> savedReportDays() const override;
    void saveReportPeriods(int days) override;
    std::optional<QString> error() const override;
    void setError(std::optional<QString> error) override;
    void showAccount() override;
    QList<std::pair<QUuid, QString>> workspaces() const override;
    void selectWorkspace(const QUuid &id) override;
    bool showingSettings() const override;
    void setShowingSettings(bool showing) override;
    QUuid selectedWorkspaceID() const override;
    QString dataFolder() const override;

private:
    WorkspaceModel &m_workspace;
    SheetFlags m_sheets;
};

} // namespace kivo
