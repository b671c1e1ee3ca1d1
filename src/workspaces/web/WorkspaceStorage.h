#pragma once

#include <QHash>
#include <QProcessEnvironment>
#include <QString>
#include <QUuid>

class QWebEngineProfile;

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The persistent browser stores, one per identifier: one per login workspace (its id)
// and one for the signed-in account. Each is a QWebEngineProfile whose storage name is
// the identifier, so its cookies and storage come back on the next run. The process makes
// one before any page and deletes it after every page is gone: two profiles on one
// storage name would share its files.
class WorkspaceStorage
{
public:
    // The account's store in normal use.
    static inline const QUuid installedAccountID{u"32B24D23-2F50-4CE2-A826-61C90850D217"_s};

    // The account's store: $PELORIN_TEST_ACCOUNT_ID when it is a canonical UUID other than
    // the installed one and $PELORIN_DESKTOP_DATA is set too; else the installed one.
    static QUuid pelorinAccountID();
    static QUuid pelorinAccountID(const QProcessEnvironment &environment);

    // "32B24D23-2F50-4CE2-A826-61C90850D217": upper case, no braces.
    static QString storageName(const QUuid &identifier);

    WorkspaceStorage() = default;
    // Deletes every profile handed out, flushing their stores; pages on them must be gone.
    ~WorkspaceStorage();
    WorkspaceStorage(const WorkspaceStorage &) = delete;
    WorkspaceStorage &operator=(const WorkspaceStorage &) = delete;

    // The one profile of the identifier here, made on first use. The application name
    // must be set before (it forms the storage path).
    QWebEngineProfile *persistent(const QUuid &identifier);

    // The identifier whose profile this is, or a null UUID for any other profile.
    QUuid identifierOf(const QWebEngineProfile *profile) const;

private:
    QHash<QUuid, QWebEngineProfile *> m_profiles;
};

} // namespace kivo
