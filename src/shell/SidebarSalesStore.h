#pragma once

#include "kit/LoadGeneration.h"
#include "metrics/BusinessContext.h"
#include "metrics/ExchangeRateStore.h"
#include "platform/Clock.h"
#include "session/APIReading.h"
#include "shell/SidebarSalesLine.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kivo {

// The sidebar's line of today's sales of one business, in that business's day and zone,
// converted into the display currency when a rate is at hand. A failed reload keeps a
// line of the same business loaded earlier the same day and under 30 minutes ago.
// Loads are numbered: only the newest one applies its result. Main thread only.
class SidebarSalesStore : public QObject
{
    Q_OBJECT

public:
    using CurrencySource = std::function<std::optional<QString>()>;

    // A line older than this is not kept after a failed reload.
    static constexpr qint64 keepSeconds = 1800;

    // `api` and `clock` must outlive the store and every load it starts; the rates and the
    // contexts live as long as a load that uses them. The display currency is asked at
    // each load.
    SidebarSalesStore(APIReading &api, std::shared_ptr<ExchangeRateStore> rates, CurrencySource displayCurrency,
                      Clock &clock, QObject *parent = nullptr);

    const std::optional<SidebarSalesLine> &line() const { return m_line; }
    const std::optional<QString> &shownBrand() const { return m_shownBrand; }
    // The business whose line the newest load is reading; none once it ended.
    const std::optional<QString> &loadingBrand() const { return m_loadingBrand; }
    Clock &clock() const { return m_clock; }
    // How long ago the line shown was read, when it is that business's; none otherwise.
    std::optional<std::chrono::seconds> lineAge(const QString &brandID) const;

    // Today's line of the business; none clears the line. Never throws.
    QCoro::Task<> load(std::optional<QString> brandID);
    void clearLine();

    // The calendar day of a moment in a zone, as "2024-3-9".
    static QString day(const QDateTime &moment, const QTimeZone &zone);

Q_SIGNALS:
    // The line, or the business being loaded, changed.
    void lineChanged();

private:
    void setLine(std::optional<SidebarSalesLine> line);
    bool mayKeep(const QString &brandID, const QTimeZone &zone) const;
    void setLoadingBrand(std::optional<QString> brandID);

    APIReading &m_api;
    std::shared_ptr<ExchangeRateStore> m_rates;
    CurrencySource m_displayCurrency;
    Clock &m_clock;
    std::shared_ptr<BusinessContexts> m_contexts = std::make_shared<BusinessContexts>();

    std::optional<SidebarSalesLine> m_line;
    LoadGeneration m_generation;
    std::optional<QString> m_shownBrand;
    std::optional<QString> m_loadingBrand;
    std::optional<QDateTime> m_loadedAt;
    std::optional<QString> m_loadedDay;
};

} // namespace kivo
