/*
 * Chooses the sentences shown for session errors and refused writes, and digs a refusal's reason
 * out of the server's body. WriteRefusal::from fills code and message from the body's "detail";
 * description() then prefers that message and falls back to a sentence picked by status.
 */
#include "session/SessionError.h"

#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString SessionError::description() const
{
    switch (m_kind) {
    case Kind::http:
        // Only 403 is told apart; any other status, 404 and 500 alike, gets the sentence with its
        // number.
        if (m_status == 403)
            return localizedText(u"Your account does not have access to this business or feature."_s);
        return localizedText(u"Kivo Ads is temporarily unavailable (HTTP %@). Your saved session is retained."_s,
                             {QString::number(m_status)});
    case Kind::signedOut: return localizedText(u"Your session has expired. Sign in to Kivo Ads to continue."_s);
    case Kind::notReady:
        return localizedText(u"Connecting to Kivo Ads. Your saved session will be restored automatically."_s);
    case Kind::renewedTryAgain: return localizedText(u"Your sign-in was refreshed. Nothing was changed; try again."_s);
    case Kind::unconfirmed:
        return localizedText(
            u"Kivo Ads didn't confirm this in time. Check whether it went through before trying again."_s);
    }
    // The switch has no default, so compiler warnings can point out a Kind added without a
    // sentence.
    return {};
}

WriteRefusal WriteRefusal::from(int status, const QByteArray &data)
{
    const auto body = parseJSON(data, true);
    // A body that does not parse or is not an object gives Undefined, just as a missing "detail"
    // does.
    const QJsonValue detail =
        body && body->isObject() ? body->toObject().value("detail"_L1) : QJsonValue(QJsonValue::Undefined);
    // A plain text "detail" is kept as the code, not the message, so with 409 description() still
    // gives its own 409 sentence.
    if (auto text = ViewJSON::string(detail))
        return {status, text, std::nullopt};
    if (detail.isObject()) {
        const auto object = detail.toObject();
        return {status, ViewJSON::string(object.value("code"_L1)), ViewJSON::string(object.value("message"_L1))};
    }
    return {status, std::nullopt, std::nullopt};
}

QString WriteRefusal::description() const
{
    if (message)
        return *message;
    switch (status) {
    case 403: return localizedText(u"Your account can't do this for this business."_s);
    case 409: return localizedText(u"This changed since you opened it. Refresh and try again."_s);
    case 410: return localizedText(u"This expired. Start again."_s);
    case 429: return localizedText(u"Too many changes in a short time. Wait a minute and try again."_s);
    case 503: return localizedText(u"Kivo Ads is updating. Try again in a minute."_s);
    default: break;
    }
    return localizedText(u"Kivo Ads couldn't do that (HTTP %@)."_s, {QString::number(status)});
}

} // namespace kivo
