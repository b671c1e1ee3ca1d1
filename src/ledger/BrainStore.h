#pragma once

#include "kit/LoadGeneration.h"
#include "kit/StateLog.h"
#include "ledger/BrainLedger.h"
#include "ledger/BrainLedgerDays.h"
#include "ledger/BrainLedgerText.h"
#include "platform/Clock.h"
#include "session/APIReading.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <optional>

namespace kivo {

// The Brain section's ledger of one business: overview, cross-check and one page of
// the decision log, with the business's currency and current day and the user's range,
// filters and row count. The only part of the section that reads the backend. Every
// operation is numbered; an overtaken one drops its answers. No operation throws:
// failed reads show only through the failure flags. Main thread only.
class BrainStore : public QObject
{
    Q_OBJECT

public:
    static constexpr int pageStep = 25;
    static constexpr int maxShown = 200;

    BrainStore(APIReading &api, Clock &clock, QObject *parent = nullptr);

    // What every change of business returns the filters to.
    static BrainLedger::Filters defaultFilters();

    const std::optional<QString> &brandID() const { return m_brandID; }
    const std::optional<BrainLedger::Loaded<BrainLedger::Overview>> &overview() const { return m_overview; }
    bool overviewFailed() const { return m_overviewFailed; }
    const std::optional<BrainLedger::CrossCheck> &crossCheck() const { return m_crossCheck; }
    bool crossCheckFailed() const { return m_crossCheckFailed; }
    const std::optional<BrainLedger::Page> &page() const { return m_page; }
    bool pageFailed() const { return m_pageFailed; }
    const std::optional<QString> &currency() const { return m_currency; }
    bool loading() const { return m_loading; }
    bool logLoading() const { return m_logLoading; }
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    // A decision recorded elsewhere changed what the held ledger counts: the next show
    // reads it again, however young it is.
    bool outdated() const { return m_outdated; }
    void outdate(const QString &brandID);
    BrainLedger::Range range() const { return m_range; }
    const BrainLedger::Filters &filters() const { return m_filters; }
    int shown() const { return m_shown; }
    // The business's current day, "yyyy-MM-dd": the end of every date range.
    const QString &today() const { return m_today; }

    // Readiness, overview, cross-check and log for the business, in that order. Another
    // business empties the store first; the same one keeps its figures on screen.
    QCoro::Task<> load(QString brandID);
    // Overview, cross-check and log again for the range; nothing without a business.
    QCoro::Task<> setRange(BrainLedger::Range range);
    // The log again from its first rows; nothing without a business.
    QCoro::Task<> setFilters(BrainLedger::Filters filters);
    // 25 more rows, at most 200; nothing without a business or at the cap.
    QCoro::Task<> showMore();
    // Forgets the business and drops every running read. Range, filters, row count,
    // failure flags and the time of the last load stay.
    void clear();

    // The absolute amount in the business's currency (as held when called), no fraction.
    BrainLedger::Cash cash() const;

    // The argument of the line a finished load writes to the log.
    static QString logSummary(const std::optional<BrainLedger::Loaded<BrainLedger::Overview>> &overview,
                              const std::optional<BrainLedger::Page> &page);

Q_SIGNALS:
    // Any published value changed.
    void changed();

private:
    QCoro::Task<> loadOverview(QString brandID, LoadGeneration::Number run);
    QCoro::Task<> loadLog(QString brandID, LoadGeneration::Number run);
    QCoro::Task<> readReadiness(QString brandID, LoadGeneration::Number run);
    bool current(LoadGeneration::Number run) const { return m_generation.isCurrent(run); }
    const BrainLedger::Overview *availableOverview() const;

    APIReading &m_api;
    Clock &m_clock;

    std::optional<QString> m_brandID;
    std::optional<BrainLedger::Loaded<BrainLedger::Overview>> m_overview;
    bool m_overviewFailed = false;
    std::optional<BrainLedger::CrossCheck> m_crossCheck;
    bool m_crossCheckFailed = false;
    std::optional<BrainLedger::Page> m_page;
    bool m_pageFailed = false;
    std::optional<QString> m_currency;
    bool m_loading = false;
    bool m_logLoading = false;
    std::optional<QDateTime> m_updatedAt;
    bool m_outdated = false;
    BrainLedger::Range m_range = BrainLedger::Range::all;
    BrainLedger::Filters m_filters = defaultFilters();
    int m_shown = pageStep;
    LoadGeneration m_generation;
    QString m_today;
    // The states logged, so each is logged once when it changes.
    StateLog m_states;
};

} // namespace kivo
