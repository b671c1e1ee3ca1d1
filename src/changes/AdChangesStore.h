#pragma once

#include "ads/AdsScreenData.h"
#include "changes/AdChanges.h"
#include "changes/CampaignChangeModel.h"
#include "changes/ChangeReviews.h"
#include "kit/LoadGeneration.h"
#include "kit/StateLog.h"
#include "platform/Clock.h"
#include "session/APIReading.h"
#include "session/ScreenStore.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The reviewed-change state of the window's business: whether changes are on, the last
// ten log entries and, per entry key, the undo asked for from the log. It holds every
// review of the business, the log's undos and the campaign panels' changes alike, and
// every confirmed apply takes one path through it: what Meta read back goes into the
// Ads rows and the log is read again. Every result is kept only while its business is
// still open. Main thread only; nothing throws.
class AdChangesStore : public QObject
{
    Q_OBJECT
public:
    static inline const QString logPath = u"/connect/changes"_s;
    static inline const QString undoPath = u"/connect/changes/undo"_s;
    static constexpr qint64 freshSeconds = 120;
    static constexpr int logLength = 10;

    // The api and the Ads rows' store (none: no rows to amend) must outlive the store.
    AdChangesStore(APIWriting &api, ScreenStore<AdsScreenData> *rows, Clock &clock, QObject *parent = nullptr);

    const std::optional<QString> &brandID() const { return m_brandID; }
    bool enabled() const { return m_enabled; }
    const std::optional<QList<AdChanges::Entry>> &entries() const { return m_entries; }
    const std::optional<QString> &problem() const { return m_problem; }
    ChangeReviewModel *review(const QString &key) const { return m_reviews.review(key); }
    const QHash<QString, ChangeReviewModel *> &reviews() const { return m_reviews.reviews(); }
    const QHash<QString, AdChanges::Change> &results() const { return m_results; }
    const QSet<QString> &undoing() const { return m_undoing; }
    const QHash<QString, QString> &failures() const { return m_failures; }
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }

    QCoro::Task<> open(QString brandID, bool enabled, bool force);
    void clear();
    QCoro::Task<> reload();
    QCoro::Task<> undo(AdChanges::Entry entry);
    // A new change flow for a campaign of the business, whose reviews this store holds.
    CampaignChangeModel *campaign(const QString &campaignID, const QString &brandID, QObject *parent = nullptr);

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> confirmed(QString key, AdChanges::Change change);

    APIWriting &m_api;
    ScreenStore<AdsScreenData> *m_rows;
    Clock &m_clock;
    std::optional<QString> m_brandID;
    bool m_enabled = false;
    std::optional<QList<AdChanges::Entry>> m_entries;
    std::optional<QString> m_problem;
    // The undos asked for from the log, under their entry keys, and each campaign panel's
    // review under its campaign's key.
    ChangeReviews m_reviews;
    QHash<QString, AdChanges::Change> m_results;
    QSet<QString> m_undoing;
    QHash<QString, QString> m_failures;
    std::optional<QDateTime> m_updatedAt;
    // Only the answer of the latest log read is taken; a clear drops them all.
    LoadGeneration m_logReads;
    // The states logged, so each is logged once when it changes.
    StateLog m_states;
};

} // namespace kivo
