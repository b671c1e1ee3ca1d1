#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QUuid>

class QWebEngineProfile;

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The persistent browser stores, one per identifier: one per login workspace (its id)
// and one for the signed-in account. Each is a QWebEngineProfile whose storage name is
// the identifier, so its cookies and storage come back on the next run.
namespace WorkspaceStorage {

// The account's store in normal use.
inline const QUuid installedAccountID{u"32B24D23-2F50-4CE2-A826-61C90850D217"_s};

// The account's store: $PELORIN_TEST_ACCOUNT_ID when it is a canonical UUID other than
// the installed one and $PELORIN_DESKTOP_DATA is set too; else the installed one.
QUuid pelorinAccountID();
QUuid pelorinAccountID(const QProcessEnvironment &environment);

// "32B24D23-2F50-4CE2-A826-61C90850D217": upper case, no braces.
QString storageName(const QUuid &identifier);

// The one profile of the identifier in this process, made on first use. The
// application name must be set before (it forms the storage path). Pages on a
// profile must be deleted before releaseAll().
QWebEngineProfile *persistent(const QUuid &identifier);

// The identifier whose profile this is, or a null UUID for any other profile.
QUuid identifierOf(const QWebEngineProfile *profile);

// Deletes every profile handed out, flushing their stores; called at the very end of
// the run, after every page is gone.
void releaseAll();

} // namespace WorkspaceStorage

} // namespace kivo
