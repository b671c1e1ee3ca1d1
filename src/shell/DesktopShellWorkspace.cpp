/*
 * Adapts the workspace model to the interface the window shell works against, passing reads and
 * writes on and holding no state besides the sheet flags. Changes of the model, of its error and
 * of the settings sheet's flag all arrive as one signal without a payload, so a listener has to
 * read again whatever it shows. Choosing a brand takes two steps: setSavedBrandID() assigns the
 * setting, then save() stores it and announces it.
 */
#include "shell/DesktopShellWorkspace.h"

namespace kivo {

DesktopShellWorkspace::DesktopShellWorkspace(WorkspaceModel &workspace, QObject *parent)
    : ShellWorkspace(parent), m_workspace(workspace)
{
    connect(&m_workspace, &WorkspaceModel::changed, this, &ShellWorkspace::changed);
    connect(&m_workspace, &WorkspaceModel::errorChanged, this, &ShellWorkspace::changed);
    // Of the sheet flags only this one is relayed here; the account flag that showAccount() sets
    // is not.
    connect(&m_sheets, &SheetFlags::showingSettingsChanged, this, &ShellWorkspace::changed);
}

std::optional<QString> DesktopShellWorkspace::savedBrandID() const
{
    return m_workspace.store().settings().selectedBrandID;
}

std::optional<QString> DesktopShellWorkspace::workspaceBrandID() const
{
    // Belongs to the selected workspace, so it can differ from the brand savedBrandID() reads from
    // the settings.
    return m_workspace.store().selected().pelorinBrandID;
}

void DesktopShellWorkspace::setSavedBrandID(const QString &brandID)
{
    m_workspace.store().settings().selectedBrandID = brandID;
}

// The model's signal emitted here also comes back through the constructor's connection, so the
// shell's own listeners are told as well.
void DesktopShellWorkspace::save()
{
    // A business chosen starts its reads at once; they do not wait for the disk.
    m_workspace.store().saveInBackground();
    // Observers of the workspace model redraw from the saved settings.
    Q_EMIT m_workspace.changed();
}

std::optional<int> DesktopShellWorkspace::savedReportDays() const
{
    return m_workspace.store().settings().reportDays;
}

void DesktopShellWorkspace::saveReportPeriods(int days)
{
    m_workspace.saveReportPeriods(days);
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
    m_sheets.setShowingAccount(true);
}

QList<std::pair<QUuid, QString>> DesktopShellWorkspace::workspaces() const
{
    // A snapshot in the settings' order; later renames do not reach it.
    QList<std::pair<QUuid, QString>> named;
    for (const BrowserWorkspace &workspace : m_workspace.store().settings().workspaces)
        named.append({workspace.id, workspace.name});
    return named;
}

void DesktopShellWorkspace::selectWorkspace(const QUuid &id)
{
    m_workspace.selectWorkspace(id);
}

bool DesktopShellWorkspace::showingSettings() const
{
    return m_sheets.showingSettings();
}

void DesktopShellWorkspace::setShowingSettings(bool showing)
{
    m_sheets.setShowingSettings(showing);
}

QUuid DesktopShellWorkspace::selectedWorkspaceID() const
{
    return m_workspace.store().selected().id;
}

QString DesktopShellWorkspace::dataFolder() const
{
    return m_workspace.store().root();
}

} // namespace kivo
