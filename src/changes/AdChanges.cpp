#include "changes/AdChanges.h"

#include "ads/AdRow.h"
#include "kit/LocalizedText.h"
#include "kit/ViewJSON.h"

#include <QJsonArray>
#include <QRegularExpression>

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

const QRegularExpression &changeIDPattern()
{
    static const QRegularExpression pattern = whole(QStringLiteral("[A-Za-z0-9_-]{16,128}"));
    return pattern;
}

const QRegularExpression &metaIDPattern()
{
    static const QRegularExpression pattern = whole(QStringLiteral("[0-9]{1,30}"));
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

std::optional<QString> rawString(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QJsonObject> objectAt(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isObject())
        return std::nullopt;
    return value.toObject();
}

} // namespace

QString rawValue(Action action)
{
    switch (action) {
    case Action::pause: return QStringLiteral("PAUSE");
    case Action::resume: return QStringLiteral("RESUME");
    case Action::budget: return QStringLiteral("BUDGET");
    case Action::createCampaign: return QStringLiteral("CREATE_CAMPAIGN");
    case Action::createAdset: return QStringLiteral("CREATE_ADSET");
    case Action::createAd: return QStringLiteral("CREATE_AD");
    case Action::duplicate: return QStringLiteral("DUPLICATE");
    }
    return {};
}

std::optional<Action> action(const QString &raw)
{
    for (Action candidate : {Action::pause, Action::resume, Action::budget, Action::createCampaign, Action::createAdset,
                             Action::createAd, Action::duplicate}) {
        if (rawValue(candidate) == raw)
            return candidate;
    }
    return std::nullopt;
}

bool reviewable(Action action)
{
    return action == Action::pause || action == Action::resume || action == Action::budget;
}

QString rawValue(Object object)
{
    switch (object) {
    case Object::campaign: return QStringLiteral("campaign");
    case Object::adset: return QStringLiteral("adset");
    case Object::ad: return QStringLiteral("ad");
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
    return source == Entry::Source::you ? QStringLiteral("you") : QStringLiteral("assistant");
}

QString Entry::key() const
{
    return rawValue(source) + QLatin1Char(':') + id;
}

QString Incomplete::description() const
{
    return localizedText(QStringLiteral("Kivo Ads returned an incomplete response. No outcome could be verified."));
}

std::optional<Budget> Budget::read(const std::optional<QJsonObject> &object)
{
    if (!object)
        return std::nullopt;
    const auto amount = ViewJSON::number(object->value(QStringLiteral("amount")));
    if (!amount)
        return std::nullopt;
    if (object->contains(QStringLiteral("daily_budget")))
        return Budget{Kind::daily, *amount};
    if (object->contains(QStringLiteral("lifetime_budget")))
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

    const auto id = rawString(o, QStringLiteral("id"));
    if (!id || !matches(*id, changeIDPattern()))
        return std::nullopt;
    result.id = *id;

    const auto actionText = rawString(o, QStringLiteral("action"));
    const auto parsedAction = actionText ? action(*actionText) : std::nullopt;
    if (!parsedAction || !reviewable(*parsedAction))
        return std::nullopt;
    result.action = *parsedAction;

    const auto objectText = rawString(o, QStringLiteral("object_type"));
    const auto parsedObject = objectText ? object(*objectText) : std::nullopt;
    if (!parsedObject)
        return std::nullopt;
    result.object = *parsedObject;

    const auto targetID = rawString(o, QStringLiteral("target_id"));
    if (!targetID || !matches(*targetID, metaIDPattern()))
        return std::nullopt;
    result.targetID = *targetID;

    const auto targetName = rawString(o, QStringLiteral("target_name"));
    if (!targetName)
        return std::nullopt;
    result.targetName = *targetName;

    const auto before = objectAt(o, QStringLiteral("before"));
    const auto after = objectAt(o, QStringLiteral("after"));
    if (!before || !after)
        return std::nullopt;
    result.before = Budget::read(before);
    result.after = Budget::read(after);

    const auto warning = rawString(o, QStringLiteral("warning"));
    if (!warning)
        return std::nullopt;
    result.warning = *warning;

    const auto status = ViewJSON::string(o.value(QStringLiteral("status")));
    if (!status)
        return std::nullopt;
    result.status = *status;

    static const QRegularExpression hashPattern = whole(QStringLiteral("[a-f0-9]{64}"));
    const auto hash = rawString(o, QStringLiteral("content_hash"));
    if (!hash || !matches(*hash, hashPattern))
        return std::nullopt;
    result.contentHash = *hash;

    result.currency = ViewJSON::string(o.value(QStringLiteral("currency")));
    if (const auto outcome = objectAt(o, QStringLiteral("provider_outcome"))) {
        result.outcomeCode = ViewJSON::string(outcome->value(QStringLiteral("code")));
        result.outcomeReason = ViewJSON::string(outcome->value(QStringLiteral("reason")));
    }
    result.account = accountLabel(ViewJSON::string(o.value(QStringLiteral("account_id"))),
                                  ViewJSON::string(o.value(QStringLiteral("account_name"))));
    return result;
}

namespace {

std::optional<Entry> entry(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    Entry result;

    const auto id = rawString(o, QStringLiteral("id"));
    if (!id)
        return std::nullopt;
    result.id = *id;

    const auto source = rawString(o, QStringLiteral("source"));
    if (source == QStringLiteral("you"))
        result.source = Entry::Source::you;
    else if (source == QStringLiteral("assistant"))
        result.source = Entry::Source::assistant;
    else
        return std::nullopt;

    const auto actionText = rawString(o, QStringLiteral("action"));
    const auto parsedAction = actionText ? action(*actionText) : std::nullopt;
    if (!parsedAction)
        return std::nullopt;
    result.action = *parsedAction;

    const auto objectText = rawString(o, QStringLiteral("object_type"));
    const auto parsedObject = objectText ? object(*objectText) : std::nullopt;
    if (!parsedObject)
        return std::nullopt;
    result.object = *parsedObject;

    const auto status = rawString(o, QStringLiteral("status"));
    if (!status)
        return std::nullopt;
    result.status = *status;

    const QJsonValue undone = o.value(QStringLiteral("undone"));
    const QJsonValue canUndo = o.value(QStringLiteral("can_undo"));
    if (!undone.isBool() || !canUndo.isBool())
        return std::nullopt;
    result.undone = undone.toBool();
    result.canUndo = canUndo.toBool();

    const QJsonValue targetID = o.value(QStringLiteral("target_id"));
    if (targetID.isString()) {
        if (!matches(targetID.toString(), metaIDPattern()))
            return std::nullopt;
        result.targetID = targetID.toString();
    } else if (!targetID.isUndefined() && !targetID.isNull()) {
        return std::nullopt;
    }

    const QJsonValue createdID = o.value(QStringLiteral("created_id"));
    if (createdID.isString()) {
        if (!matches(createdID.toString(), metaIDPattern()))
            return std::nullopt;
        result.createdID = createdID.toString();
    }

    result.targetName = ViewJSON::string(o.value(QStringLiteral("target_name")));
    result.currency = ViewJSON::string(o.value(QStringLiteral("currency")));
    result.at = ViewJSON::string(o.value(QStringLiteral("at")));
    result.undoOf = ViewJSON::string(o.value(QStringLiteral("undo_of")));
    result.before = Budget::read(objectAt(o, QStringLiteral("before")));
    result.after = Budget::read(objectAt(o, QStringLiteral("after")));
    result.direct = ViewJSON::isTrue(o.value(QStringLiteral("direct")));
    return result;
}

} // namespace

std::optional<QList<Entry>> log(const QByteArray &bytes)
{
    const auto root = unwrapped(bytes);
    if (!root)
        return std::nullopt;
    const QJsonValue changes = root->value(QStringLiteral("changes"));
    if (!changes.isArray())
        return std::nullopt;
    QList<Entry> result;
    for (const QJsonValue &element : changes.toArray()) {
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
    const auto targetID = rawString(o, QStringLiteral("target_id"));
    if (!targetID || !matches(*targetID, metaIDPattern()))
        return std::nullopt;
    result.targetID = *targetID;
    const auto name = rawString(o, QStringLiteral("name"));
    if (!name)
        return std::nullopt;
    result.name = *name;
    const auto field = rawString(o, QStringLiteral("budget_field"));
    if (field == QStringLiteral("daily_budget"))
        result.budgetKind = Budget::Kind::daily;
    else if (field == QStringLiteral("lifetime_budget"))
        result.budgetKind = Budget::Kind::lifetime;
    result.status = ViewJSON::string(o.value(QStringLiteral("status")));
    result.budget = ViewJSON::number(o.value(QStringLiteral("budget")));
    result.currency = ViewJSON::string(o.value(QStringLiteral("currency")));
    return result;
}

std::optional<AccountChoice> accountChoice(const QByteArray &bytes)
{
    const auto parsed = parseJSON(bytes, true);
    if (!parsed || !parsed->isObject())
        return std::nullopt;
    const QJsonValue dataValue = parsed->toObject().value(QStringLiteral("data"));
    if (!dataValue.isObject())
        return std::nullopt;
    const QJsonObject data = dataValue.toObject();

    const QStringList selected = ViewJSON::strings(data.value(QStringLiteral("selected_account_ids")));
    if (selected.size() != 1)
        return std::nullopt;
    const QString id = selected.first();
    static const QRegularExpression accountPattern = whole(QStringLiteral("act_[0-9]{5,30}"));
    if (!matches(id, accountPattern))
        return std::nullopt;

    std::optional<QString> name;
    for (const QJsonObject &record : ViewJSON::records(data.value(QStringLiteral("accounts")))) {
        if (ViewJSON::string(record.value(QStringLiteral("id"))) == id) {
            name = ViewJSON::string(record.value(QStringLiteral("name")));
            break;
        }
    }
    if (!name) {
        if (const auto chosen = objectAt(data, QStringLiteral("selected"));
            chosen && ViewJSON::string(chosen->value(QStringLiteral("id"))) == id)
            name = ViewJSON::string(chosen->value(QStringLiteral("name")));
    }
    return AccountChoice{id, name.value_or(id)};
}

std::optional<QString> accountLabel(const std::optional<QString> &id, const std::optional<QString> &name)
{
    QString digits = id.value_or(QString());
    if (digits.startsWith(QStringLiteral("act_")))
        digits = digits.mid(4);
    std::optional<QString> idLabel;
    if (!digits.isEmpty())
        idLabel = QStringLiteral("act_") + digits;
    const QString trimmedName = name.value_or(QString()).trimmed();
    if (!trimmedName.isEmpty() && (!idLabel || trimmedName != *idLabel)) {
        if (idLabel)
            return trimmedName + QStringLiteral(" (") + *idLabel + QLatin1Char(')');
        return trimmedName;
    }
    return idLabel;
}

bool offered(const AdRow &row)
{
    static const QRegularExpression campaignPattern = whole(QStringLiteral("[0-9]{5,30}"));
    return row.platform == AdRow::Platform::meta && matches(row.id, campaignPattern);
}

bool readBack(const Change &change, QList<AdRow> &rows)
{
    if (change.object != Object::campaign || change.status != QStringLiteral("succeeded"))
        return false;
    AdRow::Status status;
    if (change.action == Action::pause)
        status = AdRow::Status::paused;
    else if (change.action == Action::resume)
        status = AdRow::Status::active;
    else
        return false;
    bool changed = false;
    for (AdRow &row : rows) {
        if (row.platform == AdRow::Platform::meta && row.id == change.targetID && row.status != status) {
            row.status = status;
            changed = true;
        }
    }
    return changed;
}

} // namespace kivo::AdChanges
