#include "shell/SectionGate.h"

#include "kit/LocalizedText.h"

namespace kivo {

std::optional<SectionGate> SectionGate::decide(bool hasUser, AccountSessionState state, bool hasBusinesses,
                                               const QString &statusDetail, const QString &host)
{
    using State = AccountSessionState;
    if (!hasUser && state == State::restoring)
        return SectionGate{
            QStringLiteral("person.crop.circle"), localizedText(QStringLiteral("Restoring your session")),
            localizedText(QStringLiteral("Checking your saved Kivo Ads sign-in…")), std::nullopt, Action::none};
    if (!hasUser && state == State::unavailable)
        return SectionGate{QStringLiteral("wifi.exclamationmark"),
                           localizedText(QStringLiteral("Can't reach Kivo Ads")), statusDetail,
                           localizedText(QStringLiteral("Try again")), Action::restore};
    if (!hasUser)
        return SectionGate{
            QStringLiteral("person.crop.circle"), localizedText(QStringLiteral("Sign in to Kivo Ads")),
            localizedText(QStringLiteral("Sign in once and Kivo Ads keeps you signed in on this computer.")),
            localizedText(QStringLiteral("Sign in")), Action::signIn};
    if (!hasBusinesses)
        return SectionGate{
            QStringLiteral("building.2"), localizedText(QStringLiteral("Add your first business")),
            localizedText(
                QStringLiteral("Finish setting up your business on %@. It appears here as soon as it's ready."),
                {host}),
            localizedText(QStringLiteral("Open %@"), {host}), Action::openWebsite};
    return std::nullopt;
}

} // namespace kivo
