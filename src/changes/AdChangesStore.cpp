#include "changes/AdChangesStore.h"

#include "kit/Log.h"
#include "kit/StateLog.h"
#include "session/BrandQuery.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// The states this part logged, once per process as the part is.
StateLog &changeStates()
{
    static StateLog states;
    return states;
}

} // namespace

AdChangesStore::AdChangesStore(APIWriting &api, Clock &clock, QObject *parent)
    : QObject(parent), m_api(api), m_clock(clock)
{}

AdChangesStore::~AdChangesStore()
{
    dropAllReviews();
}

void AdChangesStore::dropReview(const QString &key)
{
    if (auto *review = m_reviews.take(key))
        review->deleteLater();
}

void AdChangesStore::dropAllReviews()
{
    for (auto *review : std::as_const(m_reviews))
        review->deleteLater();
    m_reviews.clear();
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
    m_logReads.drop();
    m_brandID.reset();
    m_enabled = false;
    m_entries.reset();
    m_problem.reset();
    dropAllReviews();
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
            if (const QString state = u"log shows %1"_s.arg(m_entries->size()); changeStates().changed(brandID, state))
                qCInfo(logChanges, "changes: %s", qUtf8Printable(state));
            Q_EMIT changed();
            co_return;
        }
        error = std::make_exception_ptr(AdChanges::Incomplete());
    } catch (...) {
        error = std::current_exception();
    }
    if (!current())
        co_return;
    m_problem = AdChanges::failureText(error);
    if (changeStates().changed(brandID, u"log not read"_s))
        qCInfo(logChanges, "changes: log not read");
    Q_EMIT changed();
}

QCoro::Task<> AdChangesStore::undo(AdChanges::Entry entry)
{
    const QString key = entry.key();
    if (!m_brandID || !entry.canUndo || m_undoing.contains(key) || m_reviews.contains(key) || m_results.contains(key))
        co_return;
    const QString brandID = *m_brandID;
    m_undoing.insert(key);
    m_failures.remove(key);
    Q_EMIT changed();

    QPointer<AdChangesStore> self(this);
    APIWriting &api = m_api;
    auto request = prepareChange(api, undoPath, AdChanges::undoBody(brandID, entry.source, entry.id));
    const PreparedChange prepared = co_await std::move(request);
    if (!self)
        co_return;
    if (m_brandID == brandID) {
        if (prepared.change) {
            dropReview(key);
            m_reviews.insert(key, new ChangeReviewModel(
                                      *prepared.change, api,
                                      [self, key, brandID](AdChanges::Change applied) -> QCoro::Task<> {
                                          if (!self)
                                              co_return;
                                          auto done = self->undone(key, std::move(applied), brandID);
                                          co_await std::move(done);
                                      },
                                      [self, key] {
                                          if (!self)
                                              return;
                                          self->dropReview(key);
                                          Q_EMIT self->changed();
                                      },
                                      [self] {
                                          if (self)
                                              self->reload();
                                      }));
        } else {
            m_failures.insert(key, AdChanges::failureText(prepared.error));
        }
    }
    m_undoing.remove(key);
    Q_EMIT changed();
}

QCoro::Task<> AdChangesStore::undone(QString key, AdChanges::Change change, QString brandID)
{
    if (m_brandID != brandID)
        co_return;
    dropReview(key);
    m_results.insert(key, change);
    Q_EMIT changed();
    Q_EMIT applied(brandID, change);
    auto reading = reload();
    co_await std::move(reading);
}

CampaignChangeModel *AdChangesStore::campaign(const QString &campaignID, const QString &brandID, QObject *parent)
{
    QPointer<AdChangesStore> self(this);
    auto *model = new CampaignChangeModel(
        m_api, brandID, campaignID,
        [self] {
            if (!self)
                return;
            // Not awaited: the flow goes on reading its campaign while the log reloads.
            self->reload();
        },
        parent);
    model->setApplied([self, brandID](const AdChanges::Change &change) {
        if (self)
            Q_EMIT self->applied(brandID, change);
    });
    return model;
}

} // namespace kivo
