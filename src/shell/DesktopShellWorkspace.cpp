#include "shell/DesktopShellWorkspace.h"

namespace kivo {

DesktopShellWorkspace::DesktopShellWorkspace(WorkspaceModel &workspace, QObject *parent)
    : ShellWorkspace(parent), m_workspace(workspace)
{
    connect(&m_workspace, &WorkspaceModel::changed, this, &ShellWorkspace::changed);
    connect(&m_workspace, &WorkspaceModel::errorChanged, this, &ShellWorkspace::changed);
}

std::optional<QString> DesktopShellWorkspace::savedBrandID() const
{
    return m_workspace.store().settings().selectedBrandID;
}

std::optional<QString> DesktopShellWorkspace::workspaceBrandID() const
{
    return m_workspace.store().selected().pelorinBrandID;
}

void DesktopShellWorkspace::setSavedBrandID(const QString &brandID)
{
    m_workspace.store().settings().selectedBrandID = brandID;
}

void DesktopShellWorkspace::save()
{
    m_workspace.store().save();
    // Observers of the workspace model redraw from the saved settings.
    Q_EMIT m_workspace.changed();
}

void DesktopShellWorkspace::saveReportPeriods()
{
    m_workspace.saveReportPeriods();
}

std::optional<QString> DesktopShellWorkspace::error() const
{
    return m_workspace.error();
}

void DesktopShellWorkspace::setError(std::optional<QString> error)
{
    m_workspace.setError(std::move(error));
}

void DesktopShellWorkspace::showAccount()
{
    m_workspace.setShowingAccount(true);
}

} // namespace kivo
