#pragma once

#include "insights/AskKivoAI.h"
#include "insights/AskTurnsStoring.h"
#include "kit/LoadGeneration.h"
#include "platform/Clock.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>

#include <exception>
#include <memory>
#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The Ask section's conversation with the service's AI for the user and business it
// holds: the turns, the business's AI connection, whether a question waits and why the
// last one got no answer. Every user's conversation with every business is kept in the
// saved-turns store. Main thread only; no operation throws, every outcome lands in the
// fields. A result is applied only while its user and business are still held; a chat
// answer is saved for the user who asked regardless.
class AskStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString connectionPath = u"/ai/connection"_s;
    static inline const QString chatPath = u"/ai/chat"_s;

    // The conversations are kept in `saved`. The api must outlive the store.
    AskStore(APIWriting &api, std::unique_ptr<AskTurnsStoring> saved, Clock &clock, QObject *parent = nullptr);
    ~AskStore() override;

    const std::optional<QString> &brandID() const { return m_brandID; }
    const std::optional<QString> &userID() const { return m_userID; }
    const QList<AskKivoAI::Turn> &turns() const { return m_turns; }
    const std::optional<AskKivoAI::Connection> &connection() const { return m_connection; }
    bool connectionFailed() const { return m_connectionFailed; }
    // A question of the held user and business waits for its answer, also one asked
    // before the user switched away and back.
    bool pending() const { return m_brandID && m_userID && m_asking.contains({*m_userID, *m_brandID}); }
    const std::optional<AskKivoAI::Problem> &problem() const { return m_problem; }
    // When the connection was last read successfully.
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    // No AI can answer for the business until it is set up on the web.
    bool needsSetup() const;

    AskTurnsStoring &saved() const { return *m_saved; }

    // Shows the user's conversation with the business (kept as it is when already held)
    // and reads the business's AI connection again.
    QCoro::Task<> open(QString brandID, QString userID);
    // Forgets the held user and business; the saved conversations stay.
    void clear();
    // Asks a new question: trimmed, cut to 6000 characters; nothing when blank, when no
    // business is held or while a question waits.
    QCoro::Task<> send(QString text);
    // Asks the last, unanswered question again.
    QCoro::Task<> retry();
    // Empties the held business's conversation, here and in the saved turns.
    void startOver();

    // One message with a short code for any failure of a question.
    static AskKivoAI::Problem problemFor(const std::exception_ptr &error);

Q_SIGNALS:
    // Any field changed.
    void changed();

private:
    QCoro::Task<> loadConnection(QString brandID, LoadGeneration::Number number);
    QCoro::Task<> ask(QList<AskKivoAI::Turn> turns, QString userID, QString brandID);
    bool holds(const QString &brandID) const { return m_brandID == brandID; }
    bool holds(const QString &userID, const QString &brandID) const
    {
        return m_userID == userID && m_brandID == brandID;
    }

    APIWriting &m_api;
    std::unique_ptr<AskTurnsStoring> m_saved;
    Clock &m_clock;

    std::optional<QString> m_brandID;
    std::optional<QString> m_userID;
    QList<AskKivoAI::Turn> m_turns;
    std::optional<AskKivoAI::Connection> m_connection;
    bool m_connectionFailed = false;
    // (user, business) with a question in flight: one at a time each, whatever the switching.
    QSet<QPair<QString, QString>> m_asking;
    std::optional<AskKivoAI::Problem> m_problem;
    std::optional<QDateTime> m_updatedAt;
    // Connection reads: the newest counts, a clear drops them all.
    LoadGeneration m_connectionReads;
    // Questions run beside each other; only a clear overtakes their answers on screen.
    LoadGeneration m_questions;
};

} // namespace kivo
