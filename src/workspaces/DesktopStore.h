#pragma once

#include "workspaces/DesktopSettings.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace kivo {

class DesktopStoreError;

// The desktop settings file, "desktop.json" in the data directory: opened (or created) at
// launch, validated, kept in memory and written back whole, atomically, after each change.
// Every failure is a DesktopStoreError; a file that cannot be accepted is never rewritten.
class DesktopStore
{
public:
    // Creates the directory (0700) when missing and opens the file, writing the first-run
    // settings when there is none. Throws when the folder cannot be made or the file cannot
    // be read, decoded or accepted.
    explicit DesktopStore(const QString &root);
    // Waits for the writes still under way.
    ~DesktopStore();

    const QString &root() const { return m_root; }
    const QString &file() const { return m_file; }

    // The settings in memory: the truth while the application runs. Change them in place,
    // then `save`.
    DesktopSettings &settings() { return m_settings; }
    const DesktopSettings &settings() const { return m_settings; }

    // Writes the settings (indented, sorted keys, 0600) unless the file already holds
    // exactly these bytes. Throws on failure; the settings in memory keep their content
    // either way, and the next save writes them.
    void save();
    // As `save`, but the file is written and synced on a thread of the store's own while
    // the caller goes on: for a choice that starts reads at once, which a synced write
    // would hold up. Writes keep their order; a failed one is given to the failure
    // handler on the caller's thread, and the next save writes the settings again.
    void saveInBackground();
    void setFailureHandler(std::function<void(const DesktopStoreError &)> handler);
    // Returns once every write handed to the thread has ended.
    void flush();

    // The workspace named by `selectedWorkspace`, else the first.
    const BrowserWorkspace &selected() const { return m_settings.selected(); }

    // Appends a workspace with that name, selects it and saves. Throws an invalid name before
    // changing anything, and a failed save after the change.
    BrowserWorkspace add(const QString &name);
    // Renames the selected workspace and saves; does nothing when the selection names none.
    void rename(const QString &name);
    // Stores both periods (1, 7 or 30 and 7, 30 or 90) and saves.
    void reportPeriods(int analytics, int decisions);
    // The same without saving; throws periods not allowed before changing anything.
    void setReportPeriods(int analytics, int decisions);

    // The trimmed name when it has 1 to 48 characters and no control or format character.
    static QString validName(const QString &name);
    static QString firstWorkspaceName();
    // The address of "/dashboard" on the service's web origin.
    static QString dashboardAddress();

private:
    void open();

    QString m_root;
    QString m_file;
    DesktopSettings m_settings;
    // What the file holds, as this process last read or wrote it; its only writer.
    QByteArray m_written;
    std::function<void(const DesktopStoreError &)> m_failed;
    // One thread, so the writes land in the order they were made.
    QThreadPool m_disk;
    // Where a background write's failure comes back; gone with the store.
    std::unique_ptr<QObject> m_home = std::make_unique<QObject>();
};

} // namespace kivo
