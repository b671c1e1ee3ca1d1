#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace kivo {

// What the window shell reads of, and writes into, the desktop settings and the
// workspace model.
class ShellWorkspace : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~ShellWorkspace() override;

    // The desktop settings' saved business, and the business bound to the selected
    // login workspace.
    virtual std::optional<QString> savedBrandID() const = 0;
    virtual std::optional<QString> workspaceBrandID() const = 0;
    // In memory only, until `save`.
    virtual void setSavedBrandID(const QString &brandID) = 0;
    // Writes the settings file (the disk may be written after it returns), then announces
    // the change; throws a failure it meets at once, and reports a later one itself.
    virtual void save() = 0;
    // The report period the desktop settings hold, as stored.
    virtual std::optional<int> savedReportDays() const = 0;
    // Writes the window's day count as the saved report period; reports its own failure.
    virtual void saveReportPeriods(int days) = 0;

    // The failure text the window shows in its alert until it is dismissed.
    virtual std::optional<QString> error() const = 0;
    virtual void setError(std::optional<QString> error) = 0;
    // Opens the account sheet.
    virtual void showAccount() = 0;

    // The login workspaces (id and name) in stored order, and choosing one; a failed
    // save becomes the error text.
    virtual QList<std::pair<QUuid, QString>> workspaces() const = 0;
    virtual void selectWorkspace(const QUuid &id) = 0;
    // The Settings sheet's flag, its selected workspace and the data folder's path.
    virtual bool showingSettings() const = 0;
    virtual void setShowingSettings(bool showing) = 0;
    virtual QUuid selectedWorkspaceID() const = 0;
    virtual QString dataFolder() const = 0;

Q_SIGNALS:
    // Something observers draw may have changed.
    void changed();
};

} // namespace kivo
