/*
 * Runs the change flow of one campaign, from reading its live state to showing the result of a
 * change. load() fills the target or, when the backend wants an ad account named first, a choice
 * that useAccount() sends before loading again. Pause, resume, budget and undo all pass through
 * start(), which has a change prepared and opens it as a review in the shared ChangeReviews. The
 * outcome comes back through that object's signals, matched by review key, and finished() then
 * keeps the result and reads the campaign again.
 */
#include "changes/CampaignChangeModel.h"

#include "kit/Log.h"
#include "session/BrandQuery.h"
#include "session/JSONBody.h"
#include "session/OptionalRead.h"
#include "session/SessionError.h"

#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

QueryItems targetQuery(const QString &brandID, const QString &campaignID)
{
    QueryItems query = brandQuery(brandID);
    query.insert(u"object_type"_s, u"campaign"_s);
    query.insert(u"object_id"_s, campaignID);
    return query;
}

QByteArray selectBody(const QString &accountID)
{
    QJsonObject body;
    body.insert(u"account_ids"_s, QJsonArray{accountID});
    return JSONBody::make(body);
}

// Rethrowing is the way to look inside an exception_ptr, which must not be null here. The refusal
// handler stands first because the first matching handler wins.
bool needsAccountChoice(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WriteRefusal &refusal) {
        return refusal.code == u"one_explicit_meta_account_required"_s;
    } catch (const Error &) {
        return false;
    }
}

// Horizontal space only: a line break in the field is no number.
QString trimHorizontal(const QString &text)
{
    // Separator_Space also covers the no-break space, which pasted amounts may carry. A line feed
    // is a control character, so it stays in the text and the number pattern then rejects it.
    const auto horizontal = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && horizontal(text.at(start)))
        ++start;
    while (end > start && horizontal(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace

// m_reviewKey is built from the member m_campaignID, not from the parameter, which has been moved
// from by then. This relies on m_campaignID being declared before m_reviewKey in the class.
CampaignChangeModel::CampaignChangeModel(ChangeReviews &reviews, QString brandID, QString campaignID, QObject *parent)
    : QObject(parent)
    , m_reviews(reviews)
    , m_api(reviews.api())
    , m_brandID(std::move(brandID))
    , m_campaignID(std::move(campaignID))
    , m_reviewKey(reviewKey(m_campaignID))
{
    // The signals tell of every review of the business, so each model picks out its own by key. An
    // unconfirmed apply is not handled here: its review stays open and carries the failure itself.
    connect(&m_reviews, &ChangeReviews::applied, this, [this](const QString &key, const AdChanges::Change &change) {
        if (key == m_reviewKey)
            finished(change);
    });
    connect(&m_reviews, &ChangeReviews::cancelled, this, [this](const QString &key) {
        if (key == m_reviewKey)
            dropReview();
    });
    // A new sheet starts afresh, but shows a review that still applies.
    dropIdleReview();
}

CampaignChangeModel::~CampaignChangeModel()
{
    // A review still applying stays with the business's reviews, whose one path carries
    // its outcome; an idle one goes with its sheet.
    dropIdleReview();
}

void CampaignChangeModel::dropIdleReview()
{
    // Busy covers a running cancel as well as a running apply. A review whose apply has failed is
    // idle again, so it is dropped here too.
    if (const auto *open = review(); open && !open->busy())
        m_reviews.drop(m_reviewKey);
}

QString CampaignChangeModel::reviewKey(const QString &campaignID)
{
    // Log entries are keyed "you:" or "assistant:" and an id, so no key of theirs is this.
    return u"campaign:"_s + campaignID;
}

void CampaignChangeModel::setEditing(bool editing)
{
    if (m_editing == editing)
        return;
    m_editing = editing;
    Q_EMIT changed();
}

void CampaignChangeModel::setAmount(const QString &amount)
{
    if (m_amount == amount)
        return;
    m_amount = amount;
    Q_EMIT changed();
}

bool CampaignChangeModel::canUndoResult() const
{
    // An apply counts as confirmed when the answer names the same change, whatever its status, so
    // the status has to be checked before an undo is offered.
    return m_result && m_result->status == u"succeeded"_s;
}

std::optional<double> CampaignChangeModel::amountValue() const
{
    // The pattern is stricter than the conversion below: "12.50" and "1e3" pass, while "1,000",
    // "inf" and an empty field do not. \z refuses a trailing line break, which $ would let
    // through.
    static const QRegularExpression posixNumber(u"\\A[+-]?(?:[0-9]+(?:\\.[0-9]*)?|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?\\z"_s);
    const QString text = trimHorizontal(m_amount);
    if (!posixNumber.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    // The C locale reads the point as the decimal sign whatever the user's locale. "-5" and "0"
    // fit the pattern but fail the check for above zero, and "1e999" is too large for a finite
    // double.
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

QCoro::Task<> CampaignChangeModel::load()
{
    m_checking = true;
    Q_EMIT changed();
    QPointer<CampaignChangeModel> self(this);
    // The error is carried out of the handler because co_await is not allowed inside a catch
    // block, and the account choice may have to be read in answer to it.
    std::exception_ptr error;
    try {
        auto request = m_api.response(targetPath, targetQuery(m_brandID, m_campaignID));
        const APIResponse response = co_await std::move(request);
        if (!self)
            co_return;
        if (auto decoded = AdChanges::target(response.data)) {
            m_target = decoded;
            m_targetProblem.reset();
            m_accountChoice.reset();
            qCInfo(logChanges, "changes: campaign read, %s", qUtf8Printable(decoded->status.value_or(u"no status"_s)));
        } else {
            error = std::make_exception_ptr(AdChanges::Incomplete());
        }
    } catch (const Error &) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (error) {
        // Unlike a log that could not be read again, an earlier target is not kept, so
        // startEditing() does nothing until a later load succeeds.
        m_target.reset();
        qCInfo(logChanges, "changes: campaign not read, %s", qUtf8Printable(AdChanges::problemCode(error)));
        if (needsAccountChoice(error)) {
            auto read = readAccountChoice();
            std::optional<AdChanges::AccountChoice> choice;
            try {
                choice = co_await std::move(read);
            } catch (const Error &) {
                // Only a cancellation comes through: the check ends as a cancelled campaign read does.
                error = std::current_exception();
            }
            if (!self)
                co_return;
            // Without a choice the text comes from error, which is still the campaign's refusal
            // unless the second read was cancelled and replaced it.
            if (choice) {
                m_accountChoice = choice;
                m_targetProblem = AdChanges::accountNeededText();
                qCInfo(logChanges, "changes: ad account offered");
            } else {
                m_accountChoice.reset();
                m_targetProblem = AdChanges::failureText(error);
            }
        } else {
            m_accountChoice.reset();
            m_targetProblem = AdChanges::failureText(error);
        }
    }
    m_checking = false;
    Q_EMIT changed();
}

QCoro::Task<std::optional<AdChanges::AccountChoice>> CampaignChangeModel::readAccountChoice()
{
    auto read = optionalRead(m_api, accountsPath, brandQuery(m_brandID),
                             [](const APIResponse &response) { return AdChanges::accountChoice(response.data); });
    // The awaited value is an optional inside an optional. A read that gave nothing and an answer
    // that held no choice both end as no choice.
    co_return (co_await std::move(read)).value_or(std::nullopt);
}

QCoro::Task<> CampaignChangeModel::useAccount()
{
    if (!m_accountChoice || m_busy)
        co_return;
    // Stays set until the load below has ended, so start() refuses a preview while the campaign is
    // being read under the new account. A failed selection leaves m_accountChoice in place for
    // another try.
    m_busy = true;
    m_failure.reset();
    Q_EMIT changed();
    QPointer<CampaignChangeModel> self(this);
    std::exception_ptr error;
    try {
        auto request = m_api.send(selectPath, brandQuery(m_brandID), selectBody(m_accountChoice->id));
        co_await std::move(request);
    } catch (const Error &) {
        error = std::current_exception();
    }
    if (!self)
        co_return;
    if (!error) {
        qCInfo(logChanges, "changes: ad account chosen");
        auto reading = load();
        co_await std::move(reading);
        if (!self)
            co_return;
    } else {
        qCInfo(logChanges, "changes: ad account not chosen, %s", qUtf8Printable(AdChanges::problemCode(error)));
        m_failure = AdChanges::selectionFailureText(error);
    }
    m_busy = false;
    Q_EMIT changed();
}

QJsonObject CampaignChangeModel::campaignBody(AdChanges::Action action) const
{
    QJsonObject body;
    body.insert(u"action"_s, AdChanges::rawValue(action));
    body.insert(u"brand_id"_s, m_brandID);
    body.insert(u"object_id"_s, m_campaignID);
    body.insert(u"object_type"_s, u"campaign"_s);
    return body;
}

QCoro::Task<> CampaignChangeModel::preview(AdChanges::Action action)
{
    // A budget change needs an amount, which this body does not carry, so it goes through
    // reviewBudget().
    if (action != AdChanges::Action::pause && action != AdChanges::Action::resume)
        co_return;
    auto request = start(previewPath, JSONBody::make(campaignBody(action)));
    co_await std::move(request);
}

void CampaignChangeModel::startEditing()
{
    if (!m_target || !m_target->budget)
        return;
    // Set directly rather than through setAmount(), so that the amount and the editing state are
    // announced by one changed signal.
    m_amount = AdChanges::amountText(*m_target->budget);
    m_editing = true;
    Q_EMIT changed();
}

QCoro::Task<> CampaignChangeModel::reviewBudget()
{
    const auto value = amountValue();
    if (!value)
        co_return;
    QJsonObject body = campaignBody(AdChanges::Action::budget);
    body.insert(u"amount"_s, *value);
    auto request = start(previewPath, JSONBody::make(body));
    co_await std::move(request);
}

QCoro::Task<> CampaignChangeModel::undoResult()
{
    if (!m_result || !canUndoResult())
        co_return;
    // The body is built from m_result before start() runs, because start() clears the result.
    auto request = start(undoPath, AdChanges::undoBody(m_brandID, AdChanges::Entry::Source::you, m_result->id));
    co_await std::move(request);
}

QCoro::Task<> CampaignChangeModel::start(QString path, QByteArray body)
{
    // One request or review at a time: opening a second review under the same key would drop the
    // first.
    if (m_busy || review())
        co_return;
    m_busy = true;
    m_failure.reset();
    m_result.reset();
    Q_EMIT changed();
    QPointer<CampaignChangeModel> self(this);
    auto request = prepareChange(m_api, std::move(path), std::move(body));
    const PreparedChange prepared = co_await std::move(request);
    if (!self)
        co_return;
    if (prepared.change) {
        m_reviews.open(m_reviewKey, *prepared.change);
        // Editing ends only once there is a review. After a failure the field stays open with the
        // typed amount.
        m_editing = false;
    } else {
        m_failure = AdChanges::failureText(prepared.error);
    }
    m_busy = false;
    Q_EMIT changed();
}

void CampaignChangeModel::dropReview()
{
    m_reviews.drop(m_reviewKey);
    Q_EMIT changed();
}

QCoro::Task<> CampaignChangeModel::finished(AdChanges::Change change)
{
    // The store's handler was connected first and has already dropped the review, so usually only
    // the changed signal is left to do. The change is taken by value because the signal's
    // reference need not last until this coroutine ends.
    dropReview();
    m_result = std::move(change);
    Q_EMIT changed();
    auto reading = load();
    co_await std::move(reading);
}

} // namespace kivo
