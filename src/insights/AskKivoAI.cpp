/*
 * Converts the conversation between its in-memory turns, the service's JSON and the saved JSON,
 * and cuts answers into blocks for display. A question is trimmed and limited by question(), sent
 * through chatBody, and its reply comes back through answerTurn. The service's keys use
 * underscores (answered_by, follow_ups) while the saved ones do not (answeredBy, followUps), so
 * the two formats have separate readers. Decoders return nothing for input they can't use;
 * readTurns instead skips bad entries and keeps the rest.
 */
#include "insights/AskKivoAI.h"

#include "kit/LocalizedText.h"
#include "kit/UserCharacters.h"
#include "kit/ViewJSON.h"
#include "session/JSONBody.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kivo::AskKivoAI {

namespace {

// The string elements of an array as they stand (empty ones kept), the first three;
// nothing when the value is no array.
std::optional<QStringList> followUpsOf(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList result;
    for (const auto &element : value.toArray()) {
        // The limit counts kept strings, not elements: [1, "a", "b", "c", "d"] gives a, b and c.
        if (result.size() == followUpLimit)
            break;
        if (element.isString())
            result.append(element.toString());
    }
    return result;
}

template<typename T>
QList<T> lastOf(const QList<T> &list, qsizetype count)
{
    // The size test keeps the start index from going negative. With 20 turns and a count of 16,
    // the slice starts at index 4 and order is kept.
    return list.size() <= count ? list : list.sliced(list.size() - count);
}

// Spaces and tabs only: a carriage return left by the service stays in the line.
QString trimSpacesAndTabs(const QString &line)
{
    qsizetype start = 0;
    qsizetype end = line.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(line.at(start)))
        ++start;
    while (end > start && blank(line.at(end - 1)))
        --end;
    return line.sliced(start, end - start);
}

} // namespace

std::optional<QString> Turn::answeredByLine() const
{
    if (!answeredBy)
        return std::nullopt;
    return localizedText(u"Answered by %@"_s, {*answeredBy});
}

QString roleName(Role role)
{
    // These names go into both the chat request and the saved turns, and roleNamed must accept
    // what is written here, or saved turns are dropped on reading.
    return role == Role::assistant ? u"assistant"_s : u"user"_s;
}

std::optional<Role> roleNamed(const QString &name)
{
    if (name == u"user")
        return Role::user;
    if (name == u"assistant")
        return Role::assistant;
    return std::nullopt;
}

std::optional<Connection> Connection::decode(const QByteArray &body)
{
    const auto taken = ViewJSON::dataObject(body);
    if (!taken)
        return std::nullopt;
    const QJsonObject &object = *taken;
    const QJsonValue ready = object.value(u"ready"_s);
    // Without a boolean here the whole answer is rejected, which AskStore handles like a failed
    // check and not like a connection that isn't ready.
    if (!ViewJSON::isBool(ready))
        return std::nullopt;
    Connection connection;
    connection.ready = ViewJSON::isTrue(ready);
    const QJsonValue current = object.value(u"current"_s);
    const auto label = current.isObject() ? ViewJSON::string(current.toObject().value(u"label"_s)) : std::nullopt;
    // The service's own name for its AI, not a sentence of ours: not localized.
    connection.label = label.value_or(u"Kivo AI"_s);
    connection.blockerText = ViewJSON::string(object.value(u"blocker_text"_s));
    return connection;
}

QByteArray chatBody(const QList<Turn> &turns)
{
    QJsonArray messages;
    // Contents are cut here as well because the assistant's answers, unlike questions, have not
    // passed through question(). The turns in memory stay uncut.
    for (const Turn &turn : lastOf(turns, sentTurns)) {
        messages.append(QJsonObject{
            {u"role"_s, roleName(turn.role)},
            {u"content"_s, UserCharacters::prefix(turn.content, questionLimit)},
        });
    }
    return JSONBody::make(QJsonObject{{u"messages"_s, messages}});
}

std::optional<Turn> answerTurn(const QByteArray &body)
{
    const auto taken = ViewJSON::dataObject(body);
    if (!taken)
        return std::nullopt;
    const QJsonObject &object = *taken;
    const QJsonValue reply = object.value(u"reply"_s);
    if (!reply.isString())
        return std::nullopt;
    // A reply of nothing but whitespace counts as no answer, so it never becomes an empty turn.
    const QString content = reply.toString().trimmed();
    if (content.isEmpty())
        return std::nullopt;
    // Missing follow-ups become an empty list here, so an answer has a list even when the service
    // sends none.
    return Turn{Role::assistant, content, ViewJSON::string(object.value(u"answered_by"_s)),
                followUpsOf(object.value(u"follow_ups"_s)).value_or(QStringList{})};
}

// Absent optionals leave their key out and an empty list is written as [], so readTurns can tell a
// question without a list from an answer with an empty one. No limit is applied here; readTurns
// cuts to the last 30.
QByteArray writeTurns(const QList<Turn> &turns)
{
    QJsonArray array;
    for (const Turn &turn : turns) {
        QJsonObject object{{u"role"_s, roleName(turn.role)}, {u"content"_s, turn.content}};
        if (turn.answeredBy)
            object.insert(u"answeredBy"_s, *turn.answeredBy);
        if (turn.followUps)
            object.insert(u"followUps"_s, QJsonArray::fromStringList(*turn.followUps));
        array.append(object);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<Turn> readTurns(const std::optional<QByteArray> &data)
{
    if (!data)
        return {};
    const auto parsed = parseJSON(*data, true);
    if (!parsed || !parsed->isArray())
        return {};
    QList<Turn> turns;
    for (const auto &element : parsed->toArray()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QJsonValue roleValue = object.value(u"role"_s);
        const auto role = roleValue.isString() ? roleNamed(roleValue.toString()) : std::nullopt;
        const QJsonValue content = object.value(u"content"_s);
        // A turn without a known role or with empty content is skipped alone and doesn't spoil the
        // conversation around it.
        if (!role || !content.isString() || content.toString().isEmpty())
            continue;
        const QJsonValue answeredBy = object.value(u"answeredBy"_s);
        turns.append(Turn{*role, content.toString(),
                          answeredBy.isString() ? std::optional(answeredBy.toString()) : std::nullopt,
                          followUpsOf(object.value(u"followUps"_s))});
    }
    // Cut after the filtering, so bad entries don't use up places: of 35 entries with 3 bad ones,
    // the last 30 of the 32 good ones remain.
    return lastOf(turns, savedTurns);
}

QList<Block> blocks(const QString &text)
{
    // A bullet is a dash, dot or star, or digits followed by a full stop or bracket, and
    // whitespace must follow. "1. Raise bids" matches, while "-5 today" and "3.5 times" stay
    // prose. The Unicode option lets digits and spaces of other scripts count too.
    static const QRegularExpression marker(u"^(?:[-•*]|\\d+[.)])\\s+"_s,
                                           QRegularExpression::UseUnicodePropertiesOption);
    QString plain = text;
    // Done before the markers are looked for: "**1. Raise bids**" would otherwise start with a
    // star that no space follows and be taken for prose.
    plain.remove(u"**"_s);
    QList<Block> result;
    for (const QString &rawLine : plain.split(u'\n')) {
        const QString line = trimSpacesAndTabs(rawLine);
        if (line.isEmpty())
            continue;
        const auto match = marker.match(line);
        if (!match.hasMatch()) {
            result.append(Paragraph{line});
            continue;
        }
        const QString item = line.sliced(match.capturedEnd());
        // Empty lines were skipped above, so items separated by one still join the same list; only
        // a paragraph between them starts a new list. "Do:\n- a\n\n- b" gives one paragraph and
        // one list of a and b. The number of a numbered item is dropped with its marker.
        if (!result.isEmpty() && std::holds_alternative<Bullets>(result.last()))
            std::get<Bullets>(result.last()).items.append(item);
        else
            result.append(Bullets{{item}});
    }
    return result;
}

QString question(const QString &text)
{
    // Trimming first keeps leading blanks from using up the limit. Blank input gives an empty
    // string, which AskStore::send refuses.
    return UserCharacters::prefix(text.trimmed(), questionLimit);
}

const QString &title()
{
    // Localized on the first call and kept for the life of the program, so the returned reference
    // stays valid; the texts below work the same way.
    static const QString text = localizedText(u"Ask anything about your business"_s);
    return text;
}

const QString &lead()
{
    static const QString text =
        localizedText(u"Answers come from your own sales, ad spend, profit after returns, the autopilot’s graded calls "
                      u"and your goals. Kivo AI can’t change anything; it tells you what to do and where."_s);
    return text;
}

const QString &thinking()
{
    static const QString text = localizedText(u"Kivo AI is reading your numbers…"_s);
    return text;
}

const QStringList &starters()
{
    static const QStringList texts{
        localizedText(u"How did the last 7 days compare with the week before?"_s),
        localizedText(u"Which campaigns are losing money after returns?"_s),
        localizedText(u"What should I change in my ads this week?"_s),
        localizedText(u"Am I on track for this month's goals?"_s),
        localizedText(u"Which products sell best from ads?"_s),
        localizedText(u"What did the autopilot get right and wrong lately?"_s),
    };
    return texts;
}

} // namespace kivo::AskKivoAI
