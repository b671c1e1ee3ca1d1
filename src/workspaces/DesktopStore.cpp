#include "workspaces/DesktopStore.h"

#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"
#include "platform/Preferences.h"
#include "platform/PrivateFiles.h"
#include "platform/SettingsFile.h"
#include "session/DesktopRuntime.h"
#include "workspaces/DesktopStoreError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

constexpr qsizetype longestName = 48;
// Workspaces with their tabs and closed tabs come to kilobytes; far beyond this a file
// is not ours, and reading it would hold up the start for long.
constexpr qint64 longestFile = 16 * 1024 * 1024;

bool accepted(const DesktopSettings &settings)
{
    if (settings.version != DesktopSettings::currentVersion || settings.workspaces.isEmpty())
        return false;
    QSet<QUuid> ids;
    for (const BrowserWorkspace &workspace : settings.workspaces) {
        if (ids.contains(workspace.id))
            return false;
        ids.insert(workspace.id);
    }
    return true;
}

bool isControl(char32_t scalar)
{
    const auto category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

DesktopStore::DesktopStore(const QString &root) : m_root(root), m_file(QDir(root).filePath(u"desktop.json"_s))
{
    QString reason;
    if (!PrivateFiles::makeDirectory(m_root, &reason))
        throw DesktopStoreError(DesktopStoreError::Kind::cannotCreateDirectory, reason);
    m_disk.setMaxThreadCount(1);
    open();
}

DesktopStore::~DesktopStore()
{
    flush();
}

void DesktopStore::open()
{
    // A link to nothing is a file that cannot be read, not a first run: writing the
    // first settings through it would put them wherever it points.
    const QFileInfo existing(m_file);
    if (!existing.exists() && !existing.isSymLink()) {
        BrowserWorkspace first;
        first.id = QUuid::createUuid();
        first.name = firstWorkspaceName();
        m_settings = DesktopSettings();
        m_settings.workspaces = {first};
        m_settings.selectedWorkspace = first.id;
        m_settings.lastPelorinURL = dashboardAddress();
        save();
        return;
    }

    QString reason;
    const std::optional<QByteArray> bytes = SettingsFile::read(m_file, longestFile, &reason);
    if (!bytes)
        throw DesktopStoreError(DesktopStoreError::Kind::cannotRead, reason, m_file);

    DesktopSettings settings;
    try {
        settings = DesktopSettings::decode(*bytes);
    } catch (const DesktopStoreError &error) {
        throw DesktopStoreError(error.kind(), error.detail(), m_file);
    }
    if (!accepted(settings))
        throw DesktopStoreError(DesktopStoreError::Kind::corruptFile, {}, m_file);

    // Repairs stay in memory until the next save.
    if (!settings.workspace(settings.selectedWorkspace))
        settings.selectedWorkspace = settings.workspaces.first().id;
    // The stored text itself is kept, query and fragment included.
    if (!DesktopRuntime::restorable(settings.lastPelorinURL))
        settings.lastPelorinURL = dashboardAddress();
    m_settings = std::move(settings);
    m_written = *bytes;
}

void DesktopStore::save()
{
    // Each write syncs to the disk; a business chosen again, or a change undone, has
    // nothing to write.
    const QByteArray bytes = m_settings.encode();
    if (bytes == m_written)
        return;
    // An older write still under way must not land over this one.
    flush();
    QString reason;
    if (!PrivateFiles::writeAtomically(m_file, bytes, &reason))
        throw DesktopStoreError(DesktopStoreError::Kind::cannotWrite, reason);
    m_written = bytes;
}

void DesktopStore::saveInBackground()
{
    const QByteArray bytes = m_settings.encode();
    if (bytes == m_written)
        return;
    m_written = bytes;
    // The store outlives the thread's writes (its end waits for them), so its home does.
    m_disk.start([file = m_file, bytes, home = m_home.get(), this] {
        QString reason;
        if (PrivateFiles::writeAtomically(file, bytes, &reason))
            return;
        QMetaObject::invokeMethod(
            home,
            [this, reason] {
                // Unknown now: the next save writes whatever it holds.
                m_written.clear();
                if (m_failed)
                    m_failed(DesktopStoreError(DesktopStoreError::Kind::cannotWrite, reason));
            },
            Qt::QueuedConnection);
    });
}

void DesktopStore::setFailureHandler(std::function<void(const DesktopStoreError &)> handler)
{
    m_failed = std::move(handler);
}

void DesktopStore::flush()
{
    m_disk.waitForDone();
}

BrowserWorkspace DesktopStore::add(const QString &name)
{
    BrowserWorkspace workspace;
    workspace.name = validName(name);
    workspace.id = QUuid::createUuid();
    m_settings.workspaces.append(workspace);
    m_settings.selectedWorkspace = workspace.id;
    save();
    return workspace;
}

void DesktopStore::rename(const QString &name)
{
    BrowserWorkspace *workspace = m_settings.workspace(m_settings.selectedWorkspace);
    if (!workspace)
        return;
    workspace->name = validName(name);
    save();
}

void DesktopStore::reportPeriods(int analytics, int decisions)
{
    setReportPeriods(analytics, decisions);
    save();
}

void DesktopStore::setReportPeriods(int analytics, int decisions)
{
    const bool analyticsAllowed = analytics == 1 || analytics == 7 || analytics == 30;
    const bool decisionsAllowed = decisions == 7 || decisions == 30 || decisions == 90;
    if (!analyticsAllowed || !decisionsAllowed)
        throw DesktopStoreError(DesktopStoreError::Kind::invalidReportPeriods);
    m_settings.reportDays = analytics;
    m_settings.decisionDays = decisions;
}

QString DesktopStore::validName(const QString &name)
{
    const QString trimmed = name.trimmed();
    bool control = false;
    for (const char32_t scalar : trimmed.toUcs4())
        control = control || isControl(scalar);
    const qsizetype length = UserCharacters::count(trimmed);
    if (length == 0 || length > longestName || control)
        throw DesktopStoreError(DesktopStoreError::Kind::invalidName);
    return trimmed;
}

QString DesktopStore::firstWorkspaceName()
{
    static const QString name = localizedText(u"My business"_s);
    return name;
}

QString DesktopStore::dashboardAddress()
{
    QUrl dashboard = Preferences::websiteURL();
    dashboard.setPath(u"/dashboard"_s);
    return dashboard.toString(QUrl::FullyEncoded);
}

} // namespace kivo
