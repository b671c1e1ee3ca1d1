#include "insights/SuggestionReview.h"

#include "insights/ReportHistory.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/UserCharacters.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"
#include "session/SessionError.h"

#include <QJsonObject>

namespace kivo::SuggestionReview {

namespace {

QString reviewPath(const QString &id)
{
    return QStringLiteral("/brain/recovery/proposals/") + id + QStringLiteral("/review");
}

QByteArray body(Decision decision, const QString &note, qint64 version)
{
    QJsonObject object;
    object.insert(QStringLiteral("decision"), rawValue(decision));
    object.insert(QStringLiteral("note"), note);
    object.insert(QStringLiteral("expected_version"), version);
    return JSONBody::make(object);
}

QString noteFirst()
{
    return localizedText(QStringLiteral("Add a short note first."));
}

} // namespace

QString rawValue(Decision decision)
{
    return decision == Decision::approved ? QStringLiteral("approved") : QStringLiteral("rejected");
}

const QString &changed()
{
    static const QString sentence =
        localizedText(QStringLiteral("This suggestion changed since you opened it. Refresh and try again."));
    return sentence;
}

const QString &ownerOnly()
{
    static const QString sentence =
        localizedText(QStringLiteral("Only the business owner can approve or reject suggestions."));
    return sentence;
}

const QString &notSaved()
{
    static const QString sentence = localizedText(QStringLiteral("Your decision wasn’t saved. Try again."));
    return sentence;
}

const QString &notePrompt()
{
    static const QString sentence =
        localizedText(QStringLiteral("Why? A short note is required and saved with your decision."));
    return sentence;
}

QCoro::Task<std::optional<QString>> submit(APIWriting &api, QString brandID, InsightsDisplay::Proposal proposal,
                                           Decision decision, QString note)
{
    const QString trimmed = UserCharacters::prefix(note.trimmed(), noteLimit);
    if (trimmed.isEmpty())
        co_return noteFirst();
    if (!ReportHistory::isPathID(proposal.id)) {
        QString sentence = notSaved();
        co_return sentence;
    }
    const QString path = reviewPath(proposal.id);
    const QueryItems query = brandQuery(brandID);
    const QByteArray bytes = body(decision, trimmed, proposal.version);
    try {
        auto write = api.send(path, query, bytes);
        co_await std::move(write);
    } catch (const WriteRefusal &refusal) {
        qCInfo(logInsights, "suggestion review refused: %d", refusal.status);
        QString sentence = refusal.status == 403 ? ownerOnly() : refusal.status == 409 ? changed() : notSaved();
        co_return sentence;
    } catch (const SessionError &error) {
        QString sentence = error.description();
        co_return sentence.isEmpty() ? notSaved() : sentence;
    } catch (...) {
        QString sentence = notSaved();
        co_return sentence;
    }
    qCInfo(logInsights, "suggestion %s", qPrintable(rawValue(decision)));
    co_return std::nullopt;
}

} // namespace kivo::SuggestionReview
