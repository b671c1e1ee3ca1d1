/*
 * Keeps one business's change log and the undos started from it, and brings both up to date after
 * an apply. open() picks the business and reads the log unless it is fresh; undo() has the backend
 * prepare a change, which then waits in m_reviews until a signal tells its outcome. An applied
 * change goes through confirmed(), which drops the review, amends the Ads rows and reads the log
 * again. The business can change during a request, so reload() and undo() remember the brand they
 * began with and compare it after waiting.
 */
#include "changes/AdChangesStore.h"

#include "kit/Log.h"
#include "session/BrandQuery.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

AdChangesStore::AdChangesStore(APIWriting &api, ScreenStore<AdsScreenData> *rows, Clock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_rows(rows), m_clock(clock), m_reviews(api)
{
    // Only reviews of the open business are held: a clear drops them all. Connected before
    // any campaign model, so the rows hold the read-back when a panel hears of it.
    connect(&m_reviews, &ChangeReviews::applied, this,
            [this](const QString &key, const AdChanges::Change &change) { confirmed(key, change); });
    connect(&m_reviews, &ChangeReviews::cancelled, this, [this](const QString &key) {
        m_reviews.drop(key);
        Q_EMIT changed();
    });
    // The apply may have gone through without a usable answer, so the log is read again. The
    // review is not dropped, so it can still show its failure.
    connect(&m_reviews, &ChangeReviews::unconfirmed, this, [this] { reload(); });
}

QCoro::Task<> AdChangesStore::open(QString brandID, bool enabled, bool force)
{
    if (m_brandID != brandID) {
        clear();
        m_brandID = brandID;
    }
    m_enabled = enabled;
    Q_EMIT changed();
    if (enabled) {
        // A log read 119 seconds ago is kept; one read 120 seconds ago is read again. Switching
        // changes off empties m_entries, so switching them on again reads the log even when
        // m_updatedAt is recent.
        const bool fresh = !force && m_entries && m_updatedAt && m_updatedAt->secsTo(m_clock.now()) < freshSeconds;
        if (!fresh) {
            auto reading = reload();
            co_await std::move(reading);
        }
    } else {
        m_entries.reset();
        m_problem.reset();
        Q_EMIT changed();
    }
}

void AdChangesStore::clear()
{
    // The brand check alone would let an old answer in if the same business were reopened during a
    // read; dropping the read numbers keeps it out.
    m_logReads.drop();
    m_brandID.reset();
    m_enabled = false;
    m_entries.reset();
    m_problem.reset();
    m_reviews.dropAll();
    m_results.clear();
    m_undoing.clear();
    m_failures.clear();
    m_updatedAt.reset();
    Q_EMIT changed();
}

QCoro::Task<> AdChangesStore::reload()
{
    if (!m_brandID || !m_enabled)
        co_return;
    const QString brandID = *m_brandID;
    const LoadGeneration::Number read = m_logReads.begin();
    QPointer<AdChangesStore> self(this);
    // Reads overlap (a reload, an applied change): an older answer must not replace a newer log.
    const auto current = [&self, &brandID, read] {
        return self && self->m_brandID == brandID && self->m_logReads.isCurrent(read);
    };
    std::exception_ptr error;
    try {
        const QueryItems query = brandQuery(brandID);
        auto request = m_api.response(logPath, query);
        const APIResponse response = co_await std::move(request);
        if (!current())
            co_return;
        if (auto log = AdChanges::log(response.data)) {
            m_entries = log->mid(0, logLength);
            m_problem.reset();
            m_updatedAt = m_clock.now();
            if (const QString state = u"log shows %1"_s.arg(m_entries->size()); m_states.changed(brandID, state))
                qCInfo(logChanges, "changes: %s", qUtf8Printable(state));
            Q_EMIT changed();
            co_return;
        }
        error = std::make_exception_ptr(AdChanges::Incomplete());
    } catch (const Error &) {
        error = std::current_exception();
    }
    if (!current())
        co_return;
    // m_entries and m_updatedAt keep their values from the last good read, so an older log stays
    // available beside the problem.
    m_problem = AdChanges::failureText(error);
    if (m_states.changed(brandID, u"log not read"_s))
        qCInfo(logChanges, "changes: log not read");
    Q_EMIT changed();
}

QCoro::Task<> AdChangesStore::undo(AdChanges::Entry entry)
{
    const QString key = entry.key();
    // An entry is refused while its undo is being prepared, while its review is open and once it
    // has a result. An earlier failure does not block it, so a failed preparation can be tried
    // again.
    if (!m_brandID || !entry.canUndo || m_undoing.contains(key) || m_reviews.review(key) || m_results.contains(key))
        co_return;
    const QString brandID = *m_brandID;
    m_undoing.insert(key);
    m_failures.remove(key);
    Q_EMIT changed();

    QPointer<AdChangesStore> self(this);
    auto request = prepareChange(m_api, undoPath, AdChanges::undoBody(brandID, entry.source, entry.id));
    const PreparedChange prepared = co_await std::move(request);
    if (!self)
        co_return;
    if (m_brandID == brandID) {
        if (prepared.change) {
            m_reviews.open(key, *prepared.change);
        } else {
            m_failures.insert(key, AdChanges::failureText(prepared.error));
        }
    }
    m_undoing.remove(key);
    Q_EMIT changed();
}

QCoro::Task<> AdChangesStore::confirmed(QString key, AdChanges::Change change)
{
    if (!m_brandID)
        co_return;
    const QString brandID = *m_brandID;
    // The review is still busy inside its own applied signal here, so the drop only detaches it
    // and it is deleted after it has finished. The key is a by-value parameter because it is
    // needed after this.
    m_reviews.drop(key);
    // A campaign panel keeps its own result; the log keeps the result of its undos.
    if (!key.startsWith(CampaignChangeModel::reviewKey({})))
        m_results.insert(key, change);
    if (m_rows) {
        m_rows->amend(brandID, [change](AdsScreenData &data) {
            return AdChanges::readBack(change, data.view.rows, data.currency);
        });
    }
    Q_EMIT changed();
    auto reading = reload();
    co_await std::move(reading);
}

CampaignChangeModel *AdChangesStore::campaign(const QString &campaignID, const QString &brandID, QObject *parent)
{
    return new CampaignChangeModel(m_reviews, brandID, campaignID, parent);
}

} // namespace kivo
