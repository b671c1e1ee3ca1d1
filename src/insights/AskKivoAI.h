#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// The Ask section's conversation: its records, the formats that carry it (the chat
// request, the chat and connection answers, the saved turns) and its fixed texts.
namespace kivo::AskKivoAI {

enum class Role { user, assistant };

// "user" or "assistant"; nothing for any other text.
QString roleName(Role role);
std::optional<Role> roleNamed(const QString &name);

// One message of the conversation.
struct Turn
{
    Role role = Role::user;
    QString content;
    // Who answered, as the service names it; only answers have it.
    std::optional<QString> answeredBy;
    // Suggested next questions: every answer has a list (maybe empty), questions none.
    std::optional<QStringList> followUps;

    // "Answered by …", when the answer names who answered.
    std::optional<QString> answeredByLine() const;

    bool operator==(const Turn &) const = default;
};

// The business's AI connection.
struct Connection
{
    bool ready = false;
    QString label;
    std::optional<QString> blockerText;

    bool operator==(const Connection &) const = default;

    // The answer of "/ai/connection"; nothing when it is no connection answer.
    static std::optional<Connection> decode(const QByteArray &body);
};

// Why a question got no answer.
struct Problem
{
    QString message;
    QString code;

    bool operator==(const Problem &) const = default;
};

// A question and what the service and the saved turns hold are at most this long
// (in characters as a reader sees them).
inline constexpr int questionLimit = 6000;
// How many turns a chat request carries, and how many are saved per business.
inline constexpr int sentTurns = 16;
inline constexpr int savedTurns = 30;
inline constexpr int followUpLimit = 3;

// The request body of POST "/ai/chat": the last 16 turns' roles and contents.
QByteArray chatBody(const QList<Turn> &turns);

// The assistant's turn in the body of a 2xx answer of "/ai/chat"; nothing for a bad answer.
std::optional<Turn> answerTurn(const QByteArray &body);

// One saved conversation, written and read leniently; reading keeps the last 30 turns.
QByteArray writeTurns(const QList<Turn> &turns);
QList<Turn> readTurns(const std::optional<QByteArray> &data);

// One block of an answer's text.
struct Paragraph
{
    QString text;
    bool operator==(const Paragraph &) const = default;
};
struct Bullets
{
    QStringList items;
    bool operator==(const Bullets &) const = default;
};
using Block = std::variant<Paragraph, Bullets>;

// An answer cut into prose lines and bullet lists; bold markers dropped.
QList<Block> blocks(const QString &text);

// The text as sent: trimmed, then cut to the question limit.
QString question(const QString &text);

// The fixed texts of the section.
const QString &title();
const QString &lead();
const QString &thinking();
const QStringList &starters();

} // namespace kivo::AskKivoAI
