// The sentences of the reviewed ad changes: failures, review and result texts, the
// change log's lines and the campaign's live line.
#include "changes/AdChanges.h"

#include "kit/Formatters.h"
#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "metrics/BackendTimestamp.h"
#include "metrics/Money.h"
#include "session/JSONBody.h"
#include "session/SessionError.h"

#include <QLocale>

#include <cmath>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo::AdChanges {

namespace {

// The literals hold typographic quotes, dashes and arrows, so they are read as UTF-8. The
// arguments stand in the order of the %@ places in the English text.
QString tr(const char *english, const QStringList &arguments = {})
{
    return localizedText(QString::fromUtf8(english), arguments);
}

// The few error types the wording tells apart, copied out of the exception.
struct Failure
{
    // At most one of the three is set. None set means there was no error at all or one of another
    // type, and the texts treat both alike.
    std::optional<WriteRefusal> refusal;
    std::optional<SessionError> session;
    bool incomplete = false;
};

// Rethrows the stored exception to learn its type and copies what matters, so that the callers can
// branch on plain values outside a catch block.
Failure classify(const std::exception_ptr &error)
{
    // Rethrowing a null pointer is undefined, so it is answered before the try.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const WriteRefusal &refusal) {
        return {refusal, std::nullopt, false};
    } catch (const SessionError &session) {
        return {std::nullopt, session, false};
    } catch (const Incomplete &) {
        return {std::nullopt, std::nullopt, true};
    } catch (const std::exception &) {
        return {};
    }
}

QString noAnswer()
{
    return tr("Kivo Ads didn’t answer. Check your connection and try again.");
}

QString signInAgain()
{
    return tr("Sign in again to continue.");
}

QString moneyText(double amount, const std::optional<QString> &currency)
{
    // Whole amounts go without decimals, others with two: 50 is formatted with none, 49.5 with
    // two.
    return Money::format(amount, currency, amount == std::trunc(amount) ? 0 : 2);
}

} // namespace

// Sentences for the codes that come with a 409 answer. The table has two uses: conflictText takes
// the sentence from it, and problemCode reports a code by name only if it is a key here. A code
// added here therefore changes both. The texts are looked up on the first call and kept for the
// rest of the run.
const QHash<QString, QString> &conflicts()
{
    static const QHash<QString, QString> table = {
        {u"owner_only"_s, tr("Only the owner of this business can change its ads from Kivo Ads.")},
        {u"ad_changes_not_enabled"_s, tr("Changing ads from Kivo Ads is switched off right now. Nothing was changed.")},
        {u"too_many_changes_try_later"_s, tr("That is a lot of changes in one hour. Try again a little later.")},
        {u"budget_raise_too_large"_s,
         tr("One change can at most triple a budget. Make a smaller raise now and another later.")},
        {u"budget_cut_too_large"_s,
         tr("One change can cut a budget to a tenth at most. Make a smaller cut now and another later.")},
        {u"budget_unchanged"_s, tr("That is already the budget on Meta.")},
        {u"invalid_budget_amount"_s, tr("Enter a budget greater than zero.")},
        {u"campaign_not_active"_s, tr("This campaign is not running on Meta, so there is nothing to pause.")},
        {u"adset_not_active"_s, tr("This ad set is not running on Meta, so there is nothing to pause.")},
        {u"ad_not_active"_s, tr("This ad is not running on Meta, so there is nothing to pause.")},
        {u"campaign_not_paused"_s, tr("This campaign is not paused on Meta.")},
        {u"adset_not_paused"_s, tr("This ad set is not paused on Meta.")},
        {u"ad_not_paused"_s, tr("This ad is not paused on Meta.")},
        {u"campaign_has_no_budget"_s,
         tr("This campaign has no budget of its own on Meta; its ad sets carry the budgets.")},
        {u"adset_has_no_budget"_s,
         tr("This ad set has no budget of its own on Meta; its campaign carries the budget.")},
        {u"changed_since_so_undo_is_unsafe"_s,
         tr("The budget was changed on Meta after this, so Undo would overwrite that. Set the budget you want "
            "instead.")},
        {u"already_undone"_s, tr("This change was already undone.")},
        {u"nothing_to_undo"_s, tr("Only a change Meta confirmed can be undone.")},
        {u"undo_window_passed"_s, tr("Undo is available for 7 days. Make a new change instead.")},
        {u"change_expired_or_already_claimed"_s,
         tr("This preview expired or was already used. Start the change again.")},
        {u"change_changed"_s, tr("This preview changed. Start the change again.")},
        {u"meta_not_connected"_s, tr("Connect Meta in Connections first.")},
        {u"meta_token_expired"_s, tr("Your Meta connection expired. Reconnect Meta in Connections.")},
        {u"one_explicit_meta_account_required"_s,
         tr("Changes need this business’s Meta ad account chosen first, and Kivo Ads couldn’t tell which one it "
            "reads. Make this change in Meta Ads Manager for now.")},
        {u"meta_ads_management_required"_s, tr("Reconnect Meta and allow managing ads.")},
        {u"meta_object_account_mismatch"_s,
         tr("That campaign is not in a Meta ad account Kivo Ads reads for this business.")},
        {u"meta_ad_account_choice_required"_s,
         tr("This business reads several Meta ad accounts, and Kivo Ads can’t choose one for this yet. Do this in "
            "Meta Ads Manager for now.")},
        {u"meta_request_failed"_s, tr("Meta did not answer. Nothing was changed; try again in a moment.")},
        {u"provider_state_changed"_s,
         tr("This changed on Meta since it was prepared. Nothing was changed; start again.")},
    };
    return table;
}

// The words entryLine adds for a status. A status without an entry, such as "succeeded", adds
// nothing to the line.
const QHash<QString, QString> &statusWords()
{
    static const QHash<QString, QString> table = {
        {u"processing"_s, tr("Waiting for Meta")},
        {u"outcome_unknown"_s, tr("Meta did not confirm")},
        {u"failed"_s, tr("Not changed")},
    };
    return table;
}

// The wording by HTTP status alone, used when no more exact sentence is known. The 409 text is
// thus what a conflict with an unknown code, or with none, falls back to; a status not listed, say
// 500, gets the last one.
QString statusText(int status)
{
    switch (status) {
    case 401: return signInAgain();
    case 403: return tr("Only the owner of this business can do this, with an active connection.");
    case 409: return tr("This request changed or was already reviewed. Reload its status.");
    case 410: return tr("This preview expired. Start the change again.");
    case 429: return tr("The request limit has been reached. Please try again later.");
    default: return tr("Kivo Ads could not verify this request. Reload its status before trying again.");
    }
}

// The sentence for a conflict code, or nullopt for an unknown one, so that the caller can fall
// back to the status.
std::optional<QString> conflictText(const QString &code)
{
    static const QString prefix = u"meta_rejected: "_s;
    // Such a code carries Meta's own reason behind the prefix and so can't be a key of the table.
    // "meta_rejected: Budget too low." becomes "Meta refused this: Budget too low. Nothing was
    // changed."
    if (code.startsWith(prefix))
        return tr("Meta refused this: %@ Nothing was changed.", {code.mid(prefix.size())});
    const auto found = conflicts().constFind(code);
    if (found == conflicts().constEnd())
        return std::nullopt;
    return *found;
}

// Goes from the most exact knowledge to the least: the code of a refusal, its status, the kind of
// session error, an incomplete answer. What remains, a null error included, reads as no answer.
QString failureText(const std::exception_ptr &error)
{
    const Failure failure = classify(error);
    if (const auto &refusal = failure.refusal) {
        // The code counts only with a 409. A 403 with the code "owner_only" still gets the 403
        // sentence.
        if (refusal->status == 409 && refusal->code) {
            if (auto text = conflictText(*refusal->code))
                return *text;
        }
        return statusText(refusal->status);
    }
    if (const auto &session = failure.session) {
        // Two kinds bring their own description. There is no default case: a kind that is not
        // listed would leave the switch and end at the last return.
        switch (session->kind()) {
        case SessionError::Kind::http: return statusText(session->status());
        case SessionError::Kind::signedOut: return signInAgain();
        case SessionError::Kind::notReady:
        case SessionError::Kind::renewedTryAgain: return session->description();
        case SessionError::Kind::unconfirmed: return noAnswer();
        }
    }
    if (failure.incomplete)
        return Incomplete().description();
    return noAnswer();
}

// Differs from failureText only where a refusal's code is itself a sentence, which is then shown
// as it came.
QString selectionFailureText(const std::exception_ptr &error)
{
    // A space tells a sentence from a code: "owner_only" has none and goes on to failureText. A
    // 409 is left out because "meta_rejected: " holds a space too, and conflictText has to word
    // that one.
    if (const auto refusal = classify(error).refusal;
        refusal && refusal->status != 409 && refusal->code && refusal->code->contains(QLatin1Char(' '))) {
        QString sentence = *refusal->code;
        // The full stop is added only if missing: "Pick another account" gains one, "Pick another
        // account." stays as it is.
        if (!sentence.endsWith(QLatin1Char('.')))
            sentence += QLatin1Char('.');
        return sentence;
    }
    return failureText(error);
}

// A short, untranslated name for the failure. It is built from fixed words, numbers and the keys
// of the conflict table, so free text from an answer does not get into it.
QString problemCode(const std::exception_ptr &error)
{
    const Failure failure = classify(error);
    if (const auto &refusal = failure.refusal) {
        // A code outside the table is reduced to its status: "meta_rejected: Budget too low."
        // gives "status 409", without Meta's reason.
        if (refusal->status == 409 && refusal->code && conflicts().contains(*refusal->code))
            return *refusal->code;
        return u"status "_s + QString::number(refusal->status);
    }
    if (failure.session && failure.session->kind() == SessionError::Kind::http)
        return u"status "_s + QString::number(failure.session->status());
    if (failure.incomplete)
        return u"incomplete"_s;
    // Session errors without an HTTP status, such as being signed out, end here as well.
    return u"no answer"_s;
}

// Like the other fixed texts below, this is looked up once, on the first call. The reference
// handed out stays valid for the rest of the run.
const QString &footer()
{
    static const QString text = tr("Changes go to Meta through Kivo Ads’ approved Meta app, once, and are read back. "
                                   "Meta may take a few minutes to adjust delivery.");
    return text;
}

const QString &emptyLog()
{
    static const QString text =
        tr("No changes yet. Open a Meta campaign above to pause it, turn it on or change its budget.");
    return text;
}

// Asks the reader not to repeat the change, because an unconfirmed one may have taken effect.
// resultText uses it for the status "outcome_unknown".
const QString &unknownOutcome()
{
    static const QString text =
        tr("Meta did not confirm the result. Do not repeat this; check it in Meta Ads Manager first.");
    return text;
}

const QString &checkMeta()
{
    static const QString text = tr("Check it in Meta Ads Manager before trying again.");
    return text;
}

const QString &accountNeededText()
{
    static const QString text = tr("Changes need this business’s Meta ad account chosen once.");
    return text;
}

// Builds the texts for one change: its title in the list, the line that says what changes, the
// approve button, the sentence to agree to and the result. The action chooses the block, the
// object the variant within it. The budgets matter only to the budget action; the other actions
// don't read them.
Words words(Action action, Object object, const QString &name, const std::optional<QString> &currency,
            const std::optional<Budget> &before, const std::optional<Budget> &after)
{
    // Picks the campaign, ad set or ad variant of a text.
    const auto byObject = [object](const char *campaign, const char *adset, const char *ad) {
        switch (object) {
        case Object::campaign: return campaign;
        case Object::adset: return adset;
        case Object::ad: return ad;
        }
        // Reached only by a value outside the enum. The switch has no default case, so a compiler
        // can warn when a new object is not handled.
        return campaign;
    };
    // The kind is taken from the new budget alone. Without one the wording is that of a daily
    // budget.
    const bool lifetime = after && after->kind == Budget::Kind::lifetime;
    // A missing amount shows as a question mark, so the line keeps its shape: "Daily budget: ? → "
    // and then the new amount.
    const QString beforeText = before ? moneyText(before->amount, currency) : u"?"_s;
    const QString afterText = after ? moneyText(after->amount, currency) : u"?"_s;

    Words result;
    // Stays null for the actions that create or copy, which have no approval sentence here. That
    // is what the check further down relies on.
    const char *sentence = nullptr;
    switch (action) {
    case Action::pause:
        result.listTitle = tr("Pause %@", {name});
        result.change = tr("Status: Active → Paused");
        // The variant is chosen in English before the translation, so each one is a whole text to
        // translate and no noun is put into a translated frame.
        result.approveLabel = tr(byObject("Approve & pause campaign", "Approve & pause ad set", "Approve & pause ad"));
        sentence =
            byObject("I approve pausing campaign %@ and understand this affects its ad sets and ads.",
                     "I approve pausing ad set %@ and understand this affects its ads.", "I approve pausing ad %@.");
        result.succeeded = tr(byObject(
            "Meta’s configured campaign status was read back as PAUSED. This is not proof of stopped billing or an "
            "instant delivery change.",
            "Meta’s configured ad set status was read back as PAUSED. This is not proof of stopped billing or an "
            "instant delivery change.",
            "Meta’s configured ad status was read back as PAUSED. This is not proof of stopped billing or an instant "
            "delivery change."));
        break;
    case Action::resume:
        result.listTitle = tr("Turn on %@", {name});
        result.change = tr("Status: Paused → Active");
        result.approveLabel =
            tr(byObject("Approve & turn on campaign", "Approve & turn on ad set", "Approve & turn on ad"));
        // Turning on warns of spending for all three objects, where pausing speaks of what lies
        // below the object and so says nothing more for a single ad.
        sentence = byObject("I approve turning on campaign %@ and understand it can start spending its budget.",
                            "I approve turning on ad set %@ and understand it can start spending its budget.",
                            "I approve turning on ad %@ and understand it can start spending its budget.");
        result.succeeded = tr(byObject(
            "Meta’s configured campaign status was read back as ACTIVE. Delivery still depends on Meta’s review and "
            "on anything above it being on.",
            "Meta’s configured ad set status was read back as ACTIVE. Delivery still depends on Meta’s review and on "
            "anything above it being on.",
            "Meta’s configured ad status was read back as ACTIVE. Delivery still depends on Meta’s review and on "
            "anything above it being on."));
        break;
    case Action::budget: {
        result.listTitle = lifetime ? tr("Lifetime budget of %@: %@ → %@", {name, beforeText, afterText})
                                    : tr("Daily budget of %@: %@ → %@", {name, beforeText, afterText});
        std::optional<qint64> percent;
        // A budget of zero before has no percentage, since it would be the divisor. The line then
        // names only the two amounts.
        if (before && after && before->amount > 0) {
            // Rounds to whole percent, halves upwards: 20 to 25 gives 25, 40 to 30 gives -25, 40
            // to 41 is 2.5 and gives 3, 40 to 39 is -2.5 and gives -2. The limit below must hold
            // before the cast, because casting a double that qint64 can't hold is undefined.
            const double rounded = std::floor((after->amount - before->amount) / before->amount * 100 + 0.5);
            // Beyond 2^63 the figure means nothing; the line goes without it.
            if (std::isfinite(rounded) && std::abs(rounded) < 9.2e18)
                percent = qint64(rounded);
        }
        if (percent) {
            // Only a raise needs its sign added. A cut brings its minus along, and a change that
            // rounds to 0 has no sign.
            const QString percentText = *percent > 0 ? u"+"_s + QString::number(*percent) : QString::number(*percent);
            result.change = lifetime ? tr("Lifetime budget: %@ → %@ (%@%%)", {beforeText, afterText, percentText})
                                     : tr("Daily budget: %@ → %@ (%@%%)", {beforeText, afterText, percentText});
        } else {
            result.change = lifetime ? tr("Lifetime budget: %@ → %@", {beforeText, afterText})
                                     : tr("Daily budget: %@ → %@", {beforeText, afterText});
        }
        result.approveLabel = tr("Approve & set budget to %@", {afterText});
        sentence = lifetime ? byObject("I approve setting the lifetime budget of campaign %@ to %@.",
                                       "I approve setting the lifetime budget of ad set %@ to %@.",
                                       "I approve setting the lifetime budget of ad %@ to %@.")
                            : byObject("I approve setting the daily budget of campaign %@ to %@.",
                                       "I approve setting the daily budget of ad set %@ to %@.",
                                       "I approve setting the daily budget of ad %@ to %@.");
        result.succeeded = lifetime ? tr("Meta read the lifetime budget back as %@. Meta may take time to adjust "
                                         "delivery, and spend can still vary day to day.",
                                         {afterText})
                                    : tr("Meta read the daily budget back as %@. Meta may take time to adjust "
                                         "delivery, and spend can still vary day to day.",
                                         {afterText});
        break;
    }
    // These actions get a list title only; the other texts are left as they were made, and the
    // approval sentence becomes two empty pieces.
    case Action::createCampaign: result.listTitle = tr("New campaign: %@", {name}); break;
    case Action::createAdset: result.listTitle = tr("New ad set: %@", {name}); break;
    case Action::createAd: result.listTitle = tr("New ad: %@", {name}); break;
    case Action::duplicate: result.listTitle = tr("Copy %@", {name}); break;
    }

    // The list holds two pieces whichever way this goes, so a reader may take both without
    // checking the size.
    result.confirm = QStringList{QString(), QString()};
    if (sentence) {
        const QString separator(QChar(0x1F));
        const QStringList arguments =
            action == Action::budget ? QStringList{separator, afterText} : QStringList{separator};
        const QStringList parts = tr(sentence, arguments).split(separator);
        // Not two pieces means that the translation lost the place of the name or repeats it.
        if (parts.size() == 2) {
            result.confirm = parts;
        } else {
            // The whole sentence then goes into the first piece, with nothing in place of the
            // name, so that the control character does not reach the screen.
            QStringList emptyFirst = arguments;
            emptyFirst[0] = QString();
            result.confirm = QStringList{tr(sentence, emptyFirst), QString()};
        }
    }
    return result;
}

// The outcome of a finished change. A success takes its sentence from words(), so a budget is
// named in the same format as in the preview. The last sentence serves each status not caught
// before it.
QString resultText(const Change &change)
{
    if (change.status == u"succeeded"_s)
        return words(change.action, change.object, change.targetName, change.currency, change.before, change.after)
            .succeeded;
    if (change.status == u"outcome_unknown"_s)
        return unknownOutcome();
    // Both the code and a reason are needed, as the sentence quotes the reason. A rejection
    // without one gets the general text below.
    if (change.outcomeCode == u"meta_rejected"_s && change.outcomeReason)
        return tr("Meta refused this: %@ Nothing was changed.", {*change.outcomeReason});
    return tr("Nothing was changed on Meta: it no longer matched the preview, or the connection changed. Start again.");
}

QString when(const QString &text, const QTimeZone &timeZone, const QString &locale)
{
    // A time that can't be parsed gives "Unknown" instead of showing the raw text.
    const auto date = BackendTimestamp::parseDate(text);
    if (!date)
        return tr("Unknown");
    return Formatters::skeleton(*date, u"dMMMyyyyjmmz"_s, timeZone, locale, u"d MMM yyyy HH:mm t"_s);
}

// Joins what is known about an entry, in a fixed order: who, when, status, undone, new id. Parts
// without a value are left out together with their separator. A failed change of the user's
// without a time reads "By you · Not changed"; a direct one by the assistant that made the id 123,
// with no time or status word, reads "By your AI assistant · New ID 123".
QString entryLine(const Entry &entry, const QTimeZone &timeZone, const QString &locale)
{
    QStringList parts;
    if (entry.source == Entry::Source::assistant)
        parts.append(entry.direct ? tr("By your AI assistant") : tr("By your AI assistant, approved by you"));
    else
        parts.append(entry.undoOf ? tr("Undo, by you") : tr("By you"));
    // Being an undo is looked at only for entries that are not the assistant's.
    if (entry.at)
        parts.append(when(*entry.at, timeZone, locale));
    // The raw status is not shown; one without a word in the table is passed over.
    if (const auto word = statusWords().constFind(entry.status); word != statusWords().constEnd())
        parts.append(*word);
    if (entry.undone)
        parts.append(tr("Undone"));
    if (entry.createdID)
        parts.append(tr("New ID %@", {*entry.createdID}));
    return parts.join(u" · "_s);
}

// The status first, then the budget if the target has one of its own. A campaign whose ad sets
// carry the budgets shows the status alone.
QString liveLine(const Target &target)
{
    QString status;
    if (!target.status)
        status = tr("unknown");
    else if (*target.status == u"ACTIVE"_s)
        status = tr("Running");
    else if (*target.status == u"PAUSED"_s)
        status = tr("Paused");
    else
        status = target.status->toLower();
    if (!target.budget)
        return status;
    const QString amount = moneyText(*target.budget, target.currency);
    // Only a lifetime budget is named as such; anything else reads as daily.
    return status + u" · "_s
           + (target.budgetKind == Budget::Kind::lifetime ? tr("%@ lifetime budget", {amount})
                                                          : tr("%@ daily budget", {amount}));
}

QString accountChoiceLine(const AccountChoice &choice)
{
    // The name comes first and the id in brackets, which tells apart two accounts of the same
    // name.
    return tr("Kivo Ads reads %@ (%@) for this business. Choose it once for changes. Nothing "
              "changes on Meta, and your numbers keep coming in as before.",
              {choice.name, choice.id});
}

QString budgetLabel(const std::optional<Target> &target)
{
    // Without a target neither kind nor currency is known, so the plain daily label stands in.
    if (!target)
        return tr("New daily budget");
    const bool lifetime = target->budgetKind == Budget::Kind::lifetime;
    if (target->currency)
        return lifetime ? tr("New lifetime budget (%@)", {*target->currency})
                        : tr("New daily budget (%@)", {*target->currency});
    return lifetime ? tr("New lifetime budget") : tr("New daily budget");
}

// The amount as bare digits, without currency or grouping: 50.0 gives "50" and 12.5 gives "12.5".
QString amountText(double amount)
{
    // Whole numbers go through qint64 because the 'g' format may write large ones with an
    // exponent. Below 1e15 a double holds each whole number exactly, so the cast loses nothing.
    if (amount == std::trunc(amount) && std::abs(amount) < 1e15)
        return QString::number(qint64(amount));
    // The shortest form that still reads back as the same double, so 0.1 does not grow a tail of
    // digits.
    return QString::number(amount, 'g', QLocale::FloatingPointShortest);
}

// The request body for undoing one entry of the change log. The id is sent together with the
// source of its entry and the business it belongs to.
QByteArray undoBody(const QString &brandID, Entry::Source source, const QString &id)
{
    QJsonObject body;
    body.insert(u"brand_id"_s, brandID);
    body.insert(u"source"_s, rawValue(source));
    body.insert(u"id"_s, id);
    return JSONBody::make(body);
}

} // namespace kivo::AdChanges
