/*
 * Carries a change through its requests: prepareChange() obtains it, and a ChangeReviewModel then
 * applies or withdraws it. m_busy keeps apply and cancel from overlapping, while m_attempted is
 * set by the first apply and never cleared. Outcomes are told by signals, whose listeners may let
 * go of the review, so a QPointer is checked again before members are used. Each request ends with
 * m_busy false followed by changed, which ChangeReviews waits for before deleting a released
 * review.
 */
#include "changes/ChangeReviewModel.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "session/JSONBody.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QString changePath(const QString &id, const char *verb)
{
    return u"/connect/changes/"_s + id + QLatin1Char('/') + QString::fromLatin1(verb);
}

QByteArray applyBody(const AdChanges::Change &change)
{
    // Both values are taken from the change that was shown, so the approval names the target and
    // content that were reviewed.
    QJsonObject body;
    body.insert(u"confirmed_target_id"_s, change.targetID);
    body.insert(u"content_hash"_s, change.contentHash);
    return JSONBody::make(body);
}

QByteArray cancelBody(const AdChanges::Change &change)
{
    QJsonObject body;
    body.insert(u"content_hash"_s, change.contentHash);
    return JSONBody::make(body);
}

} // namespace

QCoro::Task<PreparedChange> prepareChange(APIWriting &api, QString path, QByteArray body)
{
    PreparedChange prepared;
    try {
        auto request = api.send(path, QueryItems(), body);
        const APIResponse response = co_await std::move(request);
        prepared.change = AdChanges::change(response.data);
        // Callers test change alone, so an answer that holds no whole change must leave an error
        // for them to turn into text.
        if (!prepared.change)
            prepared.error = std::make_exception_ptr(AdChanges::Incomplete());
    } catch (const Error &) {
        prepared.error = std::current_exception();
    }
    co_return prepared;
}

ChangeReviewModel::ChangeReviewModel(AdChanges::Change change, APIWriting &api, QObject *parent)
    : QObject(parent), m_change(std::move(change)), m_api(api)
{}

void ChangeReviewModel::setConfirmed(bool confirmed)
{
    if (m_confirmed == confirmed)
        return;
    m_confirmed = confirmed;
    Q_EMIT changed();
}

std::optional<QString> ChangeReviewModel::accountLine() const
{
    if (!m_change.account)
        return std::nullopt;
    return localizedText(u"Ad account: %@"_s, {*m_change.account});
}

QCoro::Task<> ChangeReviewModel::apply()
{
    if (!m_confirmed || m_attempted || m_busy)
        co_return;
    m_busy = true;
    // Set before the request goes out and kept after a failure: a lost answer may hide a change
    // that was made, and a second send could make it twice.
    m_attempted = true;
    m_failure.reset();
    Q_EMIT changed();

    // Its host keeps the review until the request ends; anyone else may delete it meanwhile.
    QPointer<ChangeReviewModel> self(this);
    // The review may be gone when the answer comes, so what is needed then is copied out first.
    // This lets the outcome be logged even without the review.
    const AdChanges::Change reviewed = m_change;
    APIWriting &api = m_api;
    std::exception_ptr error;
    try {
        auto request = api.send(changePath(reviewed.id, "apply"), QueryItems(), applyBody(reviewed));
        const APIResponse response = co_await std::move(request);
        const auto answer = AdChanges::change(response.data);
        if (answer && answer->id == reviewed.id) {
            qCInfo(logChanges, "changes: %s applied, %s", qUtf8Printable(AdChanges::rawValue(answer->action)),
                   qUtf8Printable(answer->status));
            if (!self)
                co_return;
            // Listeners run inside this emit and may release the review. It is still busy at this
            // point, so ChangeReviews keeps it until the changed signal below.
            Q_EMIT self->applied(*answer);
            if (self) {
                self->m_busy = false;
                Q_EMIT self->changed();
            }
            co_return;
        }
        error = std::make_exception_ptr(AdChanges::Incomplete());
    } catch (const Error &) {
        error = std::current_exception();
    }
    qCInfo(logChanges, "changes: %s apply not confirmed", qUtf8Printable(AdChanges::rawValue(reviewed.action)));
    if (!self)
        co_return;
    Q_EMIT self->unconfirmed();
    if (!self)
        co_return;
    self->m_failure = AdChanges::failureText(error) + QLatin1Char(' ') + AdChanges::checkMeta();
    self->m_busy = false;
    Q_EMIT self->changed();
}

QCoro::Task<> ChangeReviewModel::cancel()
{
    if (m_busy)
        co_return;
    // After an apply there is no preview left to withdraw, so the review just closes without a
    // request.
    if (m_attempted) {
        Q_EMIT cancelled();
        co_return;
    }
    m_busy = true;
    Q_EMIT changed();
    QPointer<ChangeReviewModel> self(this);
    try {
        auto request = m_api.send(changePath(m_change.id, "cancel"), QueryItems(), cancelBody(m_change));
        co_await std::move(request);
    } catch (const Error &error) {
        // The review closes whatever the answer.
        qCInfo(logChanges, "changes: preview not withdrawn, %s", qUtf8Printable(error.description()));
    }
    if (!self)
        co_return;
    // Busy must end before cancelled is emitted: a listener that drops the review then has it
    // deleted at once, instead of waiting for another changed signal that would not come.
    m_busy = false;
    Q_EMIT changed();
    if (self)
        Q_EMIT cancelled();
}

} // namespace kivo
