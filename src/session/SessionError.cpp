#include "session/SessionError.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

namespace kivo {

QString SessionError::description() const
{
    switch (m_kind) {
    case Kind::http:
        if (m_status == 403)
            return localizedText(QStringLiteral("Your account does not have access to this business or feature."));
        return localizedText(
            QStringLiteral("Kivo Ads is temporarily unavailable (HTTP %@). Your saved session is retained."),
            {QString::number(m_status)});
    case Kind::signedOut:
        return localizedText(QStringLiteral("Your session has expired. Sign in to Kivo Ads to continue."));
    case Kind::notReady:
        return localizedText(
            QStringLiteral("Connecting to Kivo Ads. Your saved session will be restored automatically."));
    case Kind::renewedTryAgain:
        return localizedText(QStringLiteral("Your sign-in was refreshed. Nothing was changed; try again."));
    case Kind::unconfirmed:
        return localizedText(
            QStringLiteral("Kivo Ads didn't confirm this in time. Check whether it went through before trying again."));
    }
    return {};
}

WriteRefusal WriteRefusal::from(int status, const QByteArray &data)
{
    const auto body = parseJSON(data, true);
    const QJsonValue detail =
        body && body->isObject() ? body->toObject().value(QLatin1String("detail")) : QJsonValue(QJsonValue::Undefined);
    if (auto text = ViewJSON::string(detail))
        return {status, text, std::nullopt};
    if (detail.isObject()) {
        const auto object = detail.toObject();
        return {status, ViewJSON::string(object.value(QLatin1String("code"))),
                ViewJSON::string(object.value(QLatin1String("message")))};
    }
    return {status, std::nullopt, std::nullopt};
}

QString WriteRefusal::description() const
{
    if (message)
        return *message;
    switch (status) {
    case 403: return localizedText(QStringLiteral("Your account can't do this for this business."));
    case 409: return localizedText(QStringLiteral("This changed since you opened it. Refresh and try again."));
    case 410: return localizedText(QStringLiteral("This expired. Start again."));
    case 429: return localizedText(QStringLiteral("Too many changes in a short time. Wait a minute and try again."));
    case 503: return localizedText(QStringLiteral("Kivo Ads is updating. Try again in a minute."));
    default: break;
    }
    return localizedText(QStringLiteral("Kivo Ads couldn't do that (HTTP %@)."), {QString::number(status)});
}

} // namespace kivo
