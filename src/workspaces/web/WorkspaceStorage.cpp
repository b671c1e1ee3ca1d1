#include "workspaces/web/WorkspaceStorage.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QWebEngineProfile>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QUuid WorkspaceStorage::pelorinAccountID()
{
    return pelorinAccountID(QProcessEnvironment::systemEnvironment());
}

QUuid WorkspaceStorage::pelorinAccountID(const QProcessEnvironment &environment)
{
    const QString testVariable = u"PELORIN_TEST_ACCOUNT_ID"_s;
    if (!environment.contains(u"PELORIN_DESKTOP_DATA"_s) || !environment.contains(testVariable))
        return installedAccountID;
    // QUuid alone would also take braces; only the bare 8-4-4-4-12 form counts.
    static const QRegularExpression canonical(QRegularExpression::anchoredPattern(
        u"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"_s));
    const QString text = environment.value(testVariable);
    if (!canonical.match(text).hasMatch())
        return installedAccountID;
    return QUuid::fromString(text);
}

QString WorkspaceStorage::storageName(const QUuid &identifier)
{
    return identifier.toString(QUuid::WithoutBraces).toUpper();
}

WorkspaceStorage::~WorkspaceStorage()
{
    qDeleteAll(m_profiles);
}

QWebEngineProfile *WorkspaceStorage::persistent(const QUuid &identifier)
{
    if (auto *profile = m_profiles.value(identifier))
        return profile;
    // A profile made before the name is set would keep its data where the next run
    // does not look, and the user's logins would seem lost.
    if (QCoreApplication::applicationName().isEmpty())
        qFatal("Kivo Ads: browser store asked for before the application name was set");
    auto *profile = new QWebEngineProfile(storageName(identifier));
    m_profiles.insert(identifier, profile);
    return profile;
}

QUuid WorkspaceStorage::identifierOf(const QWebEngineProfile *profile) const
{
    for (auto it = m_profiles.cbegin(); it != m_profiles.cend(); ++it) {
        if (it.value() == profile)
            return it.key();
    }
    return {};
}

} // namespace kivo
