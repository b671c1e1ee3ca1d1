/*
 * Runs the chat as coroutines that suspend while the service answers, so the held user and
 * business may change before a result arrives. send and retry both lead to ask, which saves the
 * question, sends it, saves the answer and shows it if the conversation is still on screen. open
 * shows the saved turns at once and then reads the connection. Generation numbers and the holds
 * checks keep late results off the wrong conversation.
 */
#include "insights/AskStore.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "session/BrandQuery.h"
#include "session/SessionError.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace kivo {

namespace {

std::exception_ptr invalidOutput()
{
    // Makes an unreadable answer take the same path as a refusal: problemFor finds no message and
    // a status other than 403, so it gives the general sentence with the code invalid_output.
    return std::make_exception_ptr(WriteRefusal(502, u"invalid_output"_s, std::nullopt));
}

bool present(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

} // namespace

AskStore::AskStore(APIWriting &api, std::unique_ptr<AskTurnsStoring> saved, Clock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_saved(std::move(saved)), m_clock(clock)
{}

AskStore::~AskStore() = default;

bool AskStore::needsSetup() const
{
    // A ready connection doesn't rule setup out: a question refused with the code below also
    // counts, for as long as that problem is held.
    if (m_connection && !m_connection->ready)
        return true;
    return m_problem && m_problem->code == u"ai_not_connected";
}

QCoro::Task<> AskStore::open(QString brandID, QString userID)
{
    // Opening the same pair again keeps turns, problem and connection, so the old connection stays
    // on show while it is read anew.
    if (!holds(userID, brandID)) {
        m_brandID = brandID;
        m_userID = userID;
        m_turns = m_saved->turns(userID, brandID);
        m_problem.reset();
        m_connection.reset();
        Q_EMIT changed();
    }
    auto task = loadConnection(brandID, m_connectionReads.begin());
    co_await std::move(task);
}

void AskStore::clear()
{
    // Dropping both generations keeps replies under way from being applied. m_asking is left
    // alone, because those requests still run and ask removes each entry itself.
    m_connectionReads.drop();
    m_questions.drop();
    m_brandID.reset();
    m_userID.reset();
    m_turns.clear();
    m_connection.reset();
    m_connectionFailed = false;
    m_problem.reset();
    // No header goes on telling the age of a conversation nobody holds.
    m_updatedAt.reset();
    Q_EMIT changed();
}

QCoro::Task<> AskStore::send(QString text)
{
    const QString question = AskKivoAI::question(text);
    if (!m_brandID || !m_userID || question.isEmpty() || pending())
        co_return;
    QList<AskKivoAI::Turn> turns = m_turns;
    turns.append(AskKivoAI::Turn{AskKivoAI::Role::user, question, std::nullopt, std::nullopt});
    auto task = ask(std::move(turns), *m_userID, *m_brandID);
    co_await std::move(task);
}

QCoro::Task<> AskStore::retry()
{
    if (!m_brandID || !m_userID || m_turns.isEmpty() || m_turns.last().role == AskKivoAI::Role::assistant || pending())
        co_return;
    // The turns go out as they are, already ending in the question, so it isn't added twice.
    auto task = ask(m_turns, *m_userID, *m_brandID);
    co_await std::move(task);
}

void AskStore::startOver()
{
    // Refused while a question waits, because ask holds its own copy of the turns and would save
    // the old conversation back over the emptied one.
    if (!m_brandID || !m_userID || pending())
        return;
    m_turns.clear();
    m_problem.reset();
    m_saved->save({}, *m_userID, *m_brandID);
    Q_EMIT changed();
}

QCoro::Task<> AskStore::loadConnection(QString brandID, LoadGeneration::Number number)
{
    // The store may be destroyed during the wait, so self is tested before any member is touched.
    QPointer<AskStore> self(this);
    std::optional<AskKivoAI::Connection> connection;
    try {
        auto task = m_api.response(connectionPath, brandQuery(brandID));
        const APIResponse response = co_await std::move(task);
        connection = AskKivoAI::Connection::decode(response.data);
    } catch (const Error &) {
        // Not worded: a failed check only marks the connection as unknown.
        connection.reset();
    }
    if (!self || !holds(brandID) || !m_connectionReads.isCurrent(number))
        co_return;
    if (connection) {
        m_connection = connection;
        m_connectionFailed = false;
        m_updatedAt = m_clock.now();
    } else {
        // An earlier connection is kept; only the flag tells that the latest check failed.
        m_connectionFailed = true;
    }
    Q_EMIT changed();
}

QCoro::Task<> AskStore::ask(QList<AskKivoAI::Turn> turns, QString userID, QString brandID)
{
    QPointer<AskStore> self(this);
    const LoadGeneration::Number number = m_questions.join();
    // Saved before sending, so a question that never got its answer survives a restart.
    m_turns = turns;
    m_saved->save(turns, userID, brandID);
    // Entered before changed() is emitted, so listeners already see pending() as true. The order
    // of user, then business must match pending().
    m_asking.insert({userID, brandID});
    m_problem.reset();
    Q_EMIT changed();
    // A monotonic time isn't moved by changes to the system clock. The division below drops the
    // remainder, so 2900 ms is logged as 2 s.
    const qint64 startMs = m_clock.monotonicMs();

    std::optional<AskKivoAI::Turn> answer;
    std::exception_ptr failure;
    try {
        const QByteArray body = AskKivoAI::chatBody(turns);
        auto task = m_api.send(chatPath, brandQuery(brandID), body);
        const APIResponse response = co_await std::move(task);
        answer = AskKivoAI::answerTurn(response.data);
        if (!answer)
            failure = invalidOutput();
    } catch (const Error &) {
        // Kept and worded after the wait, so a thrown error and an unreadable answer share one
        // path.
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Removed on success and failure alike; an entry left behind would keep pending() true and
    // block send, retry and startOver for this pair.
    m_asking.remove({userID, brandID});
    // After a clear (a sign-out) the answer is kept with its user and business but not shown.
    const bool shown = holds(userID, brandID) && m_questions.isCurrent(number);

    if (answer) {
        // Built from this call's own turns, since m_turns may by now hold another conversation.
        QList<AskKivoAI::Turn> conversation = turns;
        conversation.append(*answer);
        // The answer belongs to the one who asked even when they have moved on.
        m_saved->save(conversation, userID, brandID);
        if (shown)
            m_turns = conversation;
        const qint64 seconds = (m_clock.monotonicMs() - startMs) / 1000;
        qCInfo(logAsk, "ask: answered in %lld s", static_cast<long long>(seconds));
    } else {
        // The saved turns still end with the question, which is what retry needs.
        const AskKivoAI::Problem problem = problemFor(failure);
        qCInfo(logAsk, "ask: not answered (%s)", qUtf8Printable(problem.code));
        if (shown)
            m_problem = problem;
    }
    if (shown)
        Q_EMIT changed();
}

AskKivoAI::Problem AskStore::problemFor(const std::exception_ptr &error)
{
    const AskKivoAI::Problem unknown{localizedText(u"Kivo AI didn’t answer. Try again."_s), u"unknown"_s};
    if (!error)
        return unknown;
    try {
        // Rethrown so that the handlers below can choose by type.
        std::rethrow_exception(error);
    } catch (const WriteRefusal &refusal) {
        // Without a code the status stands in, so 500 becomes "http_500". The service's own
        // message comes first, then the sentence for 403, then the general one.
        const QString code = present(refusal.code) ? *refusal.code : u"http_"_s + QString::number(refusal.status);
        if (present(refusal.message))
            return {*refusal.message, code};
        if (refusal.status == 403)
            return {localizedText(u"Only the business owner can change this."_s), code};
        return {localizedText(u"Something went wrong. Try again."_s), code};
    } catch (const SessionError &sessionError) {
        if (sessionError.kind() == SessionError::Kind::unconfirmed)
            return {localizedText(u"Kivo AI didn’t answer in time. Try again."_s), u"timeout"_s};
        const QString description = sessionError.description();
        return {description.isEmpty() ? unknown.message : description, u"session"_s};
    } catch (const std::exception &) {
        return unknown;
    }
}

} // namespace kivo
