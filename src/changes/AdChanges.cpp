/*
 * Turns JSON answers about ad changes into typed values, and copies the result of an applied
 * change into a list of ad rows. Each decoder takes raw bytes, reaches the answer's object and
 * checks the required fields in turn, giving nothing at the first one that is missing or
 * malformed; optional fields are simply left empty. Enum texts are written in one place, the
 * rawValue functions, and parsing searches them for a match. readBack() is the one function here
 * that alters its caller's data, and the only state kept between calls is the compiled patterns in
 * function statics.
 */
#include "changes/AdChanges.h"

#include "ads/AdRow.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <functional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace kivo::AdChanges {

namespace {

// A pattern the whole text must match; each is kept in a static, so compiled once.
QRegularExpression whole(const QString &pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

bool matches(const QString &text, const QRegularExpression &pattern)
{
    return pattern.match(text).hasMatch();
}

// change() holds its id to this pattern; entry() does not, so a log entry's id may be any string.
const QRegularExpression &changeIDPattern()
{
    static const QRegularExpression pattern = whole(u"[A-Za-z0-9_-]{16,128}"_s);
    return pattern;
}

const QRegularExpression &metaIDPattern()
{
    static const QRegularExpression pattern = whole(u"[0-9]{1,30}"_s);
    return pattern;
}

// The answer's object, unwrapped from "data" when it has one.
std::optional<QJsonObject> unwrapped(const QByteArray &bytes)
{
    const auto parsed = parseJSON(bytes, true);
    if (!parsed)
        return std::nullopt;
    const QJsonValue value = ViewJSON::dataOf(*parsed);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

// A missing key, null or a number gives nothing, but an empty string counts as present. Callers
// that need more than "some text" must test the result themselves, as the id checks do with
// matches().
std::optional<QString> rawString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// An empty object counts as present, which lets change() tell "before": {} from a missing
// "before".
std::optional<QJsonObject> objectAt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here when one is added. The final return covers a value outside the enum.
QString rawValue(Action action)
{
    switch (action) {
    case Action::pause: return u"PAUSE"_s;
    case Action::resume: return u"RESUME"_s;
    case Action::budget: return u"BUDGET"_s;
    case Action::createCampaign: return u"CREATE_CAMPAIGN"_s;
    case Action::createAdset: return u"CREATE_ADSET"_s;
    case Action::createAd: return u"CREATE_AD"_s;
    case Action::duplicate: return u"DUPLICATE"_s;
    }
    return {};
}

// Searches by rawValue(), so the texts are not repeated and the match is case-sensitive: "PAUSE"
// parses, "pause" does not. A new enumerator must join this list too; otherwise its text parses as
// nothing and a log holding it is refused whole.
std::optional<Action> action(const QString &raw)
{
    for (Action candidate : {Action::pause, Action::resume, Action::budget, Action::createCampaign, Action::createAdset,
                             Action::createAd, Action::duplicate}) {
        if (rawValue(candidate) == raw)
            return candidate;
    }
    return std::nullopt;
}

// change() refuses an answer whose action fails this test. entry() does not ask, so the log can
// still hold creations and duplicates.
bool reviewable(Action action)
{
    return action == Action::pause || action == Action::resume || action == Action::budget;
}

QString rawValue(Object object)
{
    switch (object) {
    case Object::campaign: return u"campaign"_s;
    case Object::adset: return u"adset"_s;
    case Object::ad: return u"ad"_s;
    }
    return {};
}

std::optional<Object> object(const QString &raw)
{
    for (Object candidate : {Object::campaign, Object::adset, Object::ad}) {
        if (rawValue(candidate) == raw)
            return candidate;
    }
    return std::nullopt;
}

QString rawValue(Entry::Source source)
{
    return source == Entry::Source::you ? u"you"_s : u"assistant"_s;
}

// Gives for example "you:42" or "assistant:42". The source texts contain no colon, so the first
// colon always ends the source, whatever the id holds.
QString Entry::key() const
{
    return rawValue(source) + QLatin1Char(':') + id;
}

QString Incomplete::description() const
{
    return localizedText(u"Kivo Ads returned an incomplete response. No outcome could be verified."_s);
}

// Takes an optional so callers can pass objectAt() straight in. The budget key only picks the
// kind, its own value is not read: {"amount": 25, "daily_budget": "2500"} gives a daily budget of
// 25. With both keys present daily wins, because it is tested first.
std::optional<Budget> Budget::read(const std::optional<QJsonObject> &object)
{
    if (!object)
        return std::nullopt;
    const auto amount = ViewJSON::number(object->value(u"amount"_s));
    if (!amount)
        return std::nullopt;
    if (object->contains(u"daily_budget"_s))
        return Budget{Kind::daily, *amount};
    if (object->contains(u"lifetime_budget"_s))
        return Budget{Kind::lifetime, *amount};
    return std::nullopt;
}

std::optional<Change> change(const QByteArray &bytes)
{
    const auto root = unwrapped(bytes);
    if (!root)
        return std::nullopt;
    const QJsonObject &o = *root;
    Change result;

    const auto id = rawString(o, u"id"_s);
    if (!id || !matches(*id, changeIDPattern()))
        return std::nullopt;
    result.id = *id;

    const auto actionText = rawString(o, u"action"_s);
    const auto parsedAction = actionText ? action(*actionText) : std::nullopt;
    if (!parsedAction || !reviewable(*parsedAction))
        return std::nullopt;
    result.action = *parsedAction;

    const auto objectText = rawString(o, u"object_type"_s);
    const auto parsedObject = objectText ? object(*objectText) : std::nullopt;
    if (!parsedObject)
        return std::nullopt;
    result.object = *parsedObject;

    const auto targetID = rawString(o, u"target_id"_s);
    if (!targetID || !matches(*targetID, metaIDPattern()))
        return std::nullopt;
    result.targetID = *targetID;

    const auto targetName = rawString(o, u"target_name"_s);
    if (!targetName)
        return std::nullopt;
    result.targetName = *targetName;

    // Both objects must be there, but neither has to hold a budget: {} is accepted and leaves the
    // field empty. Budget::read() alone could not tell that case from a missing object, hence the
    // separate check.
    const auto before = objectAt(o, u"before"_s);
    const auto after = objectAt(o, u"after"_s);
    if (!before || !after)
        return std::nullopt;
    result.before = Budget::read(before);
    result.after = Budget::read(after);

    const auto warning = rawString(o, u"warning"_s);
    if (!warning)
        return std::nullopt;
    result.warning = *warning;

    const auto status = ViewJSON::string(o.value(u"status"_s));
    if (!status)
        return std::nullopt;
    result.status = *status;

    static const QRegularExpression hashPattern = whole(u"[a-f0-9]{64}"_s);
    const auto hash = rawString(o, u"content_hash"_s);
    if (!hash || !matches(*hash, hashPattern))
        return std::nullopt;
    result.contentHash = *hash;

    // From here on nothing refuses the answer; what cannot be read stays empty.
    result.currency = ViewJSON::string(o.value(u"currency"_s));
    if (const auto outcome = objectAt(o, u"provider_outcome"_s)) {
        result.outcomeCode = ViewJSON::string(outcome->value(u"code"_s));
        result.outcomeReason = ViewJSON::string(outcome->value(u"reason"_s));
    }
    result.account =
        accountLabel(ViewJSON::string(o.value(u"account_id"_s)), ViewJSON::string(o.value(u"account_name"_s)));
    return result;
}

namespace {

std::optional<Entry> entry(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Entry result;

    const auto id = rawString(o, u"id"_s);
    if (!id)
        return std::nullopt;
    result.id = *id;

    const auto source = rawString(o, u"source"_s);
    // Comparing an empty optional with a text is false, so a missing source ends in the last
    // branch just like an unknown one.
    if (source == u"you"_s)
        result.source = Entry::Source::you;
    else if (source == u"assistant"_s)
        result.source = Entry::Source::assistant;
    else
        return std::nullopt;

    const auto actionText = rawString(o, u"action"_s);
    const auto parsedAction = actionText ? action(*actionText) : std::nullopt;
    if (!parsedAction)
        return std::nullopt;
    result.action = *parsedAction;

    const auto objectText = rawString(o, u"object_type"_s);
    const auto parsedObject = objectText ? object(*objectText) : std::nullopt;
    if (!parsedObject)
        return std::nullopt;
    result.object = *parsedObject;

    const auto status = rawString(o, u"status"_s);
    if (!status)
        return std::nullopt;
    result.status = *status;

    // Both flags must be real JSON booleans. Checking the type first matters because toBool()
    // turns anything else into false, which would pass for a real answer.
    const QJsonValue undone = o.value(u"undone"_s);
    const QJsonValue canUndo = o.value(u"can_undo"_s);
    if (!undone.isBool() || !canUndo.isBool())
        return std::nullopt;
    result.undone = undone.toBool();
    result.canUndo = canUndo.toBool();

    // Three outcomes: absent or null leaves the field empty, a string must be 1 to 30 digits, and
    // any other type refuses the entry.
    const QJsonValue targetID = o.value(u"target_id"_s);
    if (targetID.isString()) {
        if (!matches(targetID.toString(), metaIDPattern()))
            return std::nullopt;
        result.targetID = targetID.toString();
    } else if (!targetID.isUndefined() && !targetID.isNull()) {
        return std::nullopt;
    }

    const QJsonValue createdID = o.value(u"created_id"_s);
    if (createdID.isString()) {
        if (!matches(createdID.toString(), metaIDPattern()))
            return std::nullopt;
        result.createdID = createdID.toString();
    }

    result.targetName = ViewJSON::string(o.value(u"target_name"_s));
    result.currency = ViewJSON::string(o.value(u"currency"_s));
    result.at = ViewJSON::string(o.value(u"at"_s));
    result.undoOf = ViewJSON::string(o.value(u"undo_of"_s));
    // Unlike in change(), a missing "before" or "after" is accepted here and just leaves the
    // budget empty.
    result.before = Budget::read(objectAt(o, u"before"_s));
    result.after = Budget::read(objectAt(o, u"after"_s));
    result.direct = ViewJSON::isTrue(o.value(u"direct"_s));
    return result;
}

} // namespace

std::optional<QList<Entry>> log(const QByteArray &bytes)
{
    const auto root = unwrapped(bytes);
    if (!root)
        return std::nullopt;
    const QJsonValue changes = root->value(u"changes"_s);
    if (!changes.isArray())
        return std::nullopt;
    QList<Entry> result;
    for (const QJsonValue &element : changes.toArray()) {
        // One unreadable entry refuses the whole log, so a caller never gets a list with silent
        // gaps. An empty array is still a valid answer and gives an empty list, not nothing.
        auto decoded = entry(element);
        if (!decoded)
            return std::nullopt;
        result.append(*decoded);
    }
    return result;
}

std::optional<Target> target(const QByteArray &bytes)
{
    const auto root = unwrapped(bytes);
    if (!root)
        return std::nullopt;
    const QJsonObject &o = *root;
    Target result;
    const auto targetID = rawString(o, u"target_id"_s);
    if (!targetID || !matches(*targetID, metaIDPattern()))
        return std::nullopt;
    result.targetID = *targetID;
    const auto name = rawString(o, u"name"_s);
    if (!name)
        return std::nullopt;
    result.name = *name;
    // A missing or unknown budget field does not refuse the target; budgetKind just stays empty.
    const auto field = rawString(o, u"budget_field"_s);
    if (field == u"daily_budget"_s)
        result.budgetKind = Budget::Kind::daily;
    else if (field == u"lifetime_budget"_s)
        result.budgetKind = Budget::Kind::lifetime;
    result.status = ViewJSON::string(o.value(u"status"_s));
    result.budget = ViewJSON::number(o.value(u"budget"_s));
    result.currency = ViewJSON::string(o.value(u"currency"_s));
    return result;
}

std::optional<AccountChoice> accountChoice(const QByteArray &bytes)
{
    const auto parsed = parseJSON(bytes, true);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const QJsonValue dataValue = parsed->toObject().value(u"data"_s);
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonObject data = dataValue.toObject();

    // No selection and several selections are both refused, as neither names a single account.
    const QStringList selected = ViewJSON::strings(data.value(u"selected_account_ids"_s));
    if (selected.size() != 1)
        return std::nullopt;
    const QString id = selected.first();
    static const QRegularExpression accountPattern = whole(u"act_[0-9]{5,30}"_s);
    if (!matches(id, accountPattern))
        return std::nullopt;

    // The name is looked up in the account list first, then in "selected" if that object carries
    // the same id, and falls back to the id itself. The id alone decides whether the choice is
    // valid, so a missing name never refuses it.
    std::optional<QString> name;
    for (const QJsonObject &record : ViewJSON::records(data.value(u"accounts"_s))) {
        if (ViewJSON::string(record.value(u"id"_s)) == id) {
            name = ViewJSON::string(record.value(u"name"_s));
            break;
        }
    }
    if (!name) {
        if (const auto chosen = objectAt(data, u"selected"_s); chosen && ViewJSON::string(chosen->value(u"id"_s)) == id)
            name = ViewJSON::string(chosen->value(u"name"_s));
    }
    return AccountChoice{id, name.value_or(id)};
}

// The id is brought to one form first: "123" and "act_123" both become "act_123". With the name
// "Shop" the label is "Shop (act_123)"; with a blank name, or one equal to the id label, it is
// "act_123" alone. A name without an id stands by itself, and with neither there is no label.
std::optional<QString> accountLabel(const std::optional<QString> &id, const std::optional<QString> &name)
{
    QString digits = id.value_or(QString());
    if (digits.startsWith(u"act_"_s))
        digits = digits.mid(4);
    std::optional<QString> idLabel;
    if (!digits.isEmpty())
        idLabel = u"act_"_s + digits;
    const QString trimmedName = name.value_or(QString()).trimmed();
    if (!trimmedName.isEmpty() && (!idLabel || trimmedName != *idLabel)) {
        if (idLabel)
            return trimmedName + u" ("_s + *idLabel + QLatin1Char(')');
        return trimmedName;
    }
    return idLabel;
}

bool offered(const AdRow &row)
{
    static const QRegularExpression campaignPattern = whole(u"[0-9]{5,30}"_s);
    return row.platform == AdRow::Platform::meta && matches(row.id, campaignPattern);
}

// The edit is chosen once from the change and then run on the matching rows. Anything but a
// succeeded campaign change with a usable action returns before a row is touched, and so does a
// lifetime budget.
bool readBack(const Change &change, QList<AdRow> &rows, const std::optional<QString> &currency)
{
    if (change.object != Object::campaign || change.status != u"succeeded"_s)
        return false;
    std::function<bool(AdRow &)> edit;
    if (change.action == Action::pause || change.action == Action::resume) {
        const AdRow::Status status = change.action == Action::pause ? AdRow::Status::paused : AdRow::Status::active;
        // std::exchange stores the new status and hands back the old one, so the comparison tells
        // whether the row really changed. Applying the same change twice gives true, then false.
        edit = [status](AdRow &row) { return std::exchange(row.status, status) != status; };
    } else if (change.action == Action::budget && change.after && change.after->kind == Budget::Kind::daily
               && (!change.currency || change.currency == currency)) {
        // Reached only with a daily budget whose currency equals the rows' or is not stated. A
        // change that states a currency while the rows have none is turned away, since an empty
        // optional equals no value.
        const double amount = change.after->amount;
        edit = [amount](AdRow &row) { return std::exchange(row.dailyBudget, amount) != amount; };
    } else {
        return false;
    }
    bool changed = false;
    // Goes on after a match, because several rows may carry the same id. edit() must stay on the
    // left of the ||: the other way round, the first changed row would short-circuit it and later
    // rows would keep their old values.
    for (AdRow &row : rows) {
        if (row.platform == AdRow::Platform::meta && row.id == change.targetID)
            changed = edit(row) || changed;
    }
    return changed;
}

} // namespace kivo::AdChanges
