/*
 * Sends the owner's approval or rejection of a suggestion and turns the outcome into a sentence to
 * show. submit checks the note and the id before anything is sent, then builds the path, query and
 * body, and waits for the write. No value means the write went through; the other returns carry a
 * sentence.
 */
#include "insights/SuggestionReview.h"

#include "insights/ReportHistory.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "kit/UserCharacters.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"
#include "session/SessionError.h"

#include <QJsonObject>

using namespace Qt::Literals::StringLiterals;

namespace kivo::SuggestionReview {

namespace {

QString reviewPath(const QString &id)
{
    return u"/brain/recovery/proposals/"_s + id + u"/review"_s;
}

// The version the proposal was read with goes along as expected_version; submit words a 409
// refusal as a suggestion that changed in the meantime.
QByteArray body(Decision decision, const QString &note, qint64 version)
{
    QJsonObject object;
    object.insert(u"decision"_s, rawValue(decision));
    object.insert(u"note"_s, note);
    object.insert(u"expected_version"_s, version);
    return JSONBody::make(object);
}

QString noteFirst()
{
    return localizedText(u"Add a short note first."_s);
}

} // namespace

QString rawValue(Decision decision)
{
    return decision == Decision::approved ? u"approved"_s : u"rejected"_s;
}

const QString &changed()
{
    static const QString sentence =
        localizedText(u"This suggestion changed since you opened it. Refresh and try again."_s);
    return sentence;
}

const QString &ownerOnly()
{
    static const QString sentence = localizedText(u"Only the business owner can approve or reject suggestions."_s);
    return sentence;
}

const QString &notSaved()
{
    static const QString sentence = localizedText(u"Your decision wasn’t saved. Try again."_s);
    return sentence;
}

const QString &notePrompt()
{
    static const QString sentence = localizedText(u"Why? A short note is required and saved with your decision."_s);
    return sentence;
}

QCoro::Task<std::optional<QString>> submit(APIWriting &api, QString brandID, InsightsDisplay::Proposal proposal,
                                           Decision decision, QString note)
{
    // Trimming comes before the cut, so blanks around the note do not use up the 2000 characters.
    const QString trimmed = UserCharacters::prefix(note.trimmed(), noteLimit);
    if (trimmed.isEmpty())
        co_return noteFirst();
    // The id becomes part of the path unescaped, so a malformed one ends here without a request.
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
        // 403 and 409 have their own sentences; another status gets the general one asking to try
        // again.
        QString sentence = refusal.status == 403 ? ownerOnly() : refusal.status == 409 ? changed() : notSaved();
        co_return sentence;
    } catch (const SessionError &error) {
        QString sentence = error.description();
        // An error with an empty description would show the owner nothing, so the general sentence
        // takes its place.
        co_return sentence.isEmpty() ? notSaved() : sentence;
    } catch (const Error &) {
        QString sentence = notSaved();
        co_return sentence;
    }
    qCInfo(logInsights, "suggestion %s", qPrintable(rawValue(decision)));
    co_return std::nullopt;
}

} // namespace kivo::SuggestionReview
