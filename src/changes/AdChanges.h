#pragma once

#include "kit/Error.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <exception>
#include <optional>

namespace kivo {

struct AdRow;

// The reviewed ad changes: what the backend says about a change, its log, a campaign's
// live state and the ad account choice; their strict decoders, failure sentences and
// wording. Decoders never throw: anything short of a complete answer gives nothing.
namespace AdChanges {

enum class Action { pause, resume, budget, createCampaign, createAdset, createAd, duplicate };
QString rawValue(Action action);
std::optional<Action> action(const QString &raw);
// Only these may be previewed, approved and applied from the app.
bool reviewable(Action action);

enum class Object { campaign, adset, ad };
QString rawValue(Object object);
std::optional<Object> object(const QString &raw);

struct Budget
{
    enum class Kind { daily, lifetime };
    Kind kind = Kind::daily;
    double amount = 0;

    // "amount" must be a number; the kind is whichever budget key the object holds.
    static std::optional<Budget> read(const std::optional<QJsonObject> &object);
    bool operator==(const Budget &) const = default;
};

struct Change
{
    QString id;
    Action action = Action::pause;
    Object object = Object::campaign;
    QString targetID;
    QString targetName;
    std::optional<QString> currency;
    std::optional<Budget> before;
    std::optional<Budget> after;
    QString warning;
    QString status;
    QString contentHash;
    std::optional<QString> outcomeCode;
    std::optional<QString> outcomeReason;
    std::optional<QString> account;

    bool operator==(const Change &) const = default;
};

struct Entry
{
    enum class Source { you, assistant };

    QString id;
    Source source = Source::you;
    Action action = Action::pause;
    Object object = Object::campaign;
    std::optional<QString> targetID;
    std::optional<QString> targetName;
    std::optional<QString> currency;
    std::optional<Budget> before;
    std::optional<Budget> after;
    QString status;
    std::optional<QString> at;
    std::optional<QString> undoOf;
    bool undone = false;
    bool canUndo = false;
    std::optional<QString> createdID;
    bool direct = false;

    // Source and id: the same id from the owner and from the assistant are two entries.
    QString key() const;
    bool operator==(const Entry &) const = default;
};
QString rawValue(Entry::Source source);

struct Target
{
    QString targetID;
    QString name;
    std::optional<QString> status;
    std::optional<Budget::Kind> budgetKind;
    std::optional<double> budget;
    std::optional<QString> currency;

    bool operator==(const Target &) const = default;
};

struct AccountChoice
{
    QString id;
    QString name;

    bool operator==(const AccountChoice &) const = default;
};

// A decoder gave nothing: the answer did not say what happened.
class Incomplete : public Error
{
public:
    QString description() const override;
};

std::optional<Change> change(const QByteArray &bytes);
std::optional<QList<Entry>> log(const QByteArray &bytes);
std::optional<Target> target(const QByteArray &bytes);
std::optional<AccountChoice> accountChoice(const QByteArray &bytes);
std::optional<QString> accountLabel(const std::optional<QString> &id, const std::optional<QString> &name);
// Whether an Ads row may show the change panel: a Meta campaign with a numeric id.
bool offered(const AdRow &row);
// Gives the campaign rows of an applied change what Meta read back: the status of a
// pause or turn-on, the daily budget of a budget change (only when the change's money is
// the rows' `currency`). True when a row changed.
bool readBack(const Change &change, QList<AdRow> &rows, const std::optional<QString> &currency);

// Failure sentences. The backend's own messages are never shown, except a sentence it
// sends for a failed ad account choice.
const QHash<QString, QString> &conflicts();
const QHash<QString, QString> &statusWords();
QString failureText(const std::exception_ptr &error);
QString statusText(int status);
std::optional<QString> conflictText(const QString &code);
QString selectionFailureText(const std::exception_ptr &error);
// Names a failure in log lines; never shown.
QString problemCode(const std::exception_ptr &error);

// Wording.
struct Words
{
    QString listTitle;
    QString change;
    QString approveLabel;
    // The approval sentence split where the target's id goes; always two texts.
    QStringList confirm;
    QString succeeded;
};

Words words(Action action, Object object, const QString &name, const std::optional<QString> &currency,
            const std::optional<Budget> &before, const std::optional<Budget> &after);
QString resultText(const Change &change);
// `locale` is an ICU locale id (the views pass TextLocale's).
QString entryLine(const Entry &entry, const QTimeZone &timeZone, const QString &locale);
QString when(const QString &text, const QTimeZone &timeZone, const QString &locale);
QString liveLine(const Target &target);
QString accountChoiceLine(const AccountChoice &choice);
QString budgetLabel(const std::optional<Target> &target);
QString amountText(double amount);
QByteArray undoBody(const QString &brandID, Entry::Source source, const QString &id);

const QString &footer();
const QString &emptyLog();
const QString &unknownOutcome();
const QString &checkMeta();
const QString &accountNeededText();

} // namespace AdChanges

} // namespace kivo
