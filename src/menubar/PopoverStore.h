#pragma once

#include "kit/LoadGeneration.h"
#include "kit/StateLog.h"
#include "menubar/MenuBarAccount.h"
#include "menubar/PopoverPhase.h"
#include "menubar/PopoverReader.h"
#include "menubar/PopoverSnapshot.h"
#include "platform/Clock.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>

#include <exception>
#include <functional>
#include <optional>

namespace kivo {

// What the popover view draws, read from the store in one go.
struct PopoverState
{
    PopoverPhase phase;
    QString title;
    bool hasBusinesses = false;
    MetricPeriod period = MetricPeriod::today;
    std::optional<PopoverSnapshot> snapshot;
    std::optional<QDateTime> updatedAt;
    std::optional<GoalsPace::MenuLine> goal;
    // The tray's figure: the menu-bar text with sales shown; `converted` marks it approximate.
    QString trayFigure;
    bool converted = false;
    // The business the figures are of, named in the tray's tooltip: none signed out,
    // without a business, or while the choice is not among the businesses.
    std::optional<QString> business;

    // "Today", "Yesterday", "7 days", "30 days".
    static QString periodTitle(MetricPeriod period);
    // "Updated 3:05 PM GMT+1 · couldn't refresh", the time in the given zone and locale.
    static QString updatedLine(const QDateTime &updatedAt, const QTimeZone &zone, const QString &locale);
    // The create button's tip and the no-business notice, naming the website's host.
    static QString createCampaignTip();
    static QString finishSetupLine();
    // What a screen reader says for the goal line, when there is one.
    std::optional<QString> goalName() const;

    bool operator==(const PopoverState &) const = default;
};

// The menu-bar popover's model: its own choice of business (one, or all of them) and
// period, saved apart from the window's; the figures last read for that choice, the
// month's goal line and the load state the phase is read from. Main thread only.
//
// Loads are numbered: every load and every `clear` bumps the generation, and a load
// whose number is no longer the newest changes nothing when it ends.
class PopoverStore : public QObject
{
    Q_OBJECT

public:
    using SessionState = MenuBarAccount::SessionState;
    using CurrencySource = std::function<std::optional<QString>()>;
    // Saves the choice: the selection (none removes it) and the period.
    using Persist = std::function<void(const std::optional<QString> &, MetricPeriod)>;

    // `reader` and `clock` must outlive the store and every load it starts.
    PopoverStore(PopoverReader &reader, std::optional<QString> savedSelection, MetricPeriod period,
                 CurrencySource displayCurrency, Persist persist, CurrencySource viewerCurrency, Clock &clock,
                 QObject *parent = nullptr);

    const std::optional<MetricsData> &data() const { return m_data; }
    const std::optional<MetricsMeta> &meta() const { return m_meta; }
    const std::optional<QString> &currency() const { return m_currency; }
    bool converted() const { return m_converted; }
    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &problem() const { return m_problem; }
    SessionState session() const { return m_session; }
    const QList<Brand> &brands() const { return m_brands; }
    const std::optional<QString> &selection() const { return m_selection; }
    MetricPeriod period() const { return m_period; }
    const std::optional<GoalsPace::MenuLine> &goal() const { return m_goal; }

    bool isAllBrands() const;
    PopoverPhase phase() const;
    // The header's title: "All brands", the chosen business's name, else "Kivo Ads".
    QString title() const;
    std::optional<PopoverSnapshot> snapshot() const;
    DashboardMetricsPresentation presentation() const;
    PopoverState state() const;

    // Takes the account's state and businesses; resolves the choice against them
    // (falling back to the window's business) without saving it; a sign-out clears.
    void update(SessionState session, const QList<Brand> &businesses, const std::optional<QString> &fallback);
    // A business id or the all-businesses value; unknown or unchanged choices are
    // ignored. A taken choice clears the figures and is saved. Neither loads.
    void select(const QString &selection);
    void setPeriod(MetricPeriod period);
    // Empties the figures and the goal line and drops every running load.
    void clear();

    // Reads the figures of the current choice; a failed read (an Error) becomes the problem.
    QCoro::Task<> load();
    // Reads the goal line of a single business once its figures are in. Never throws.
    QCoro::Task<> loadGoal();

    // The popover's sentence for a failed load (`error` holds an Error); never the error's
    // own description.
    static QString message(const std::exception_ptr &error);
    static const QString &unreachable();
    static const QString &mixedCurrencies();
    // The current locale's currency code, when it is one.
    static std::optional<QString> localeCurrency();

Q_SIGNALS:
    // Anything the popover or the tray item shows may have changed: `state` is all of it.
    void changed(const kivo::PopoverState &state);
    // A load of the figures of the current choice went out.
    void loadStarted();

private:
    void announce();
    void emptyFigures();
    void finishLoad(LoadGeneration::Number generation, const PopoverReader::Figures &figures);
    void failLoad(LoadGeneration::Number generation, const std::exception_ptr &error);
    QString loadKey() const;

    PopoverReader &m_reader;
    CurrencySource m_displayCurrency;
    CurrencySource m_viewerCurrency;
    Persist m_persist;
    Clock &m_clock;

    std::optional<MetricsData> m_data;
    std::optional<MetricsMeta> m_meta;
    std::optional<QString> m_currency;
    bool m_converted = false;
    std::optional<QDateTime> m_updatedAt;
    bool m_loading = false;
    std::optional<QString> m_problem;
    SessionState m_session = SessionState::restoring;
    QList<Brand> m_brands;
    std::optional<QString> m_selection;
    MetricPeriod m_period;
    std::optional<GoalsPace::MenuLine> m_goal;

    LoadGeneration m_generation;
    std::optional<QString> m_loadedKey;
    // The states logged, so each is logged once when it changes.
    StateLog m_states;
};

} // namespace kivo
