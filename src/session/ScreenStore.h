#pragma once

#include "kit/ConnectionDot.h"
#include "kit/Error.h"
#include "kit/LoadGeneration.h"
#include "kit/ScreenStatus.h"
#include "platform/Clock.h"
#include "session/APIReading.h"
#include "session/SourceStatus.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

namespace kivo {

// What every screen store has whatever its snapshot: freshness, the load state and
// the generation that lets only the newest load write. The shell drives stores
// through this; screens read the typed snapshot of ScreenStore<T>.
class ScreenStoreBase : public QObject
{
    Q_OBJECT

public:
    ~ScreenStoreBase() override;

    const std::optional<QDateTime> &updatedAt() const { return m_updatedAt; }
    bool loading() const { return m_loading; }
    const std::optional<QString> &problem() const { return m_problem; }
    // The business of the snapshot held or loading.
    const std::optional<QString> &brandID() const { return m_brandID; }
    virtual bool hasSnapshot() const = 0;

    // Loads the snapshot of one business and day count. Never throws: every outcome
    // is recorded in the store.
    virtual QCoro::Task<> load(QString brandID, int days) = 0;

    // A settled, good result for this business and day count, younger than `within`.
    bool isFresh(const QString &brandID, int days, double within, const QDateTime &now) const;
    // A load of this business and day count is under way and will bring its data.
    bool isLoading(const QString &brandID, int days) const { return m_loading && m_loadedKey == key(brandID, days); }
    // Empties the store; the outcome of a load under way is dropped.
    void clear();
    ScreenStatus status() const;
    // The session could not be checked (the service down, an answer not understood): the
    // snapshot held shows as stale for this reason until the next check succeeds or a
    // load of its own succeeds. It does not make the data any older.
    void setOutage(std::optional<QString> reason);
    // The sidebar's dot from the held snapshot's sources; nothing without a snapshot.
    virtual std::optional<ConnectionDot> health() const = 0;

    static QString key(const QString &brandID, int days);

Q_SIGNALS:
    void changed();
    // The snapshot held was edited in place (see ScreenStore::amend); its time and load
    // state are those of its load.
    void amended();

protected:
    ScreenStoreBase(APIReading &api, Clock &clock, QObject *parent);

    // Starts a load: a new key empties the store first. Gives the load's number. The
    // screens hear of it from announce(), once the load's first read is on its way.
    LoadGeneration::Number begin(const QString &brandID, int days);
    void announce(LoadGeneration::Number number);
    bool isCurrent(LoadGeneration::Number number) const { return m_generation.isCurrent(number); }
    // The snapshot is already in place; stamps it.
    void succeeded();
    void failed(LoadGeneration::Number number, const Error &error);
    void ended(LoadGeneration::Number number);
    virtual void dropSnapshot() = 0;

    APIReading &m_api;

private:
    Clock &m_clock;
    std::optional<QDateTime> m_updatedAt;
    bool m_loading = false;
    std::optional<QString> m_problem;
    std::optional<QString> m_outage;
    LoadGeneration m_generation;
    std::optional<QString> m_loadedKey;
    std::optional<QString> m_brandID;
};

// The loader and cache of one data screen's snapshot for one business and period.
// Snapshot carries its `sources` (the source statuses) for the connection dot.
template<typename Snapshot>
class ScreenStore final : public ScreenStoreBase
{
public:
    // Reads and builds one snapshot: (reader, business id, day count).
    using Loader = std::function<QCoro::Task<Snapshot>(APIReading &, QString, int)>;

    ScreenStore(APIReading &api, Loader loader, Clock &clock, QObject *parent = nullptr)
        : ScreenStoreBase(api, clock, parent), m_loader(std::move(loader))
    {}

    const std::optional<Snapshot> &snapshot() const { return m_snapshot; }
    bool hasSnapshot() const override { return m_snapshot.has_value(); }

    // Edits the snapshot held of the business, as when a confirmed write says what it
    // changed; its time and load state stay. Tells the screens when the edit changed
    // something. A load of the business under way may have been answered before the
    // write, so the edit also goes into its answer: the edit must set values, not step
    // them, and own what it reads.
    void amend(const QString &brandID, std::function<bool(Snapshot &)> edit)
    {
        if (loading() && this->brandID() == brandID)
            m_editsDuringLoad.push_back(edit);
        if (m_snapshot && this->brandID() == brandID && edit(*m_snapshot))
            Q_EMIT amended();
    }

    std::optional<ConnectionDot> health() const override
    {
        if (!m_snapshot)
            return std::nullopt;
        return connectionHealth(m_snapshot->sources);
    }

    QCoro::Task<> load(QString brandID, int days) override
    {
        if (!loading() || this->brandID() != brandID)
            m_editsDuringLoad.clear();
        // Edits made before this load began are in what it reads.
        const std::size_t editsBefore = m_editsDuringLoad.size();
        const LoadGeneration::Number number = begin(brandID, days);
        // The loader runs from this frame, so it outlives neither the store nor its own
        // captures when the store goes away mid-load.
        const Loader loader = m_loader;
        QPointer<ScreenStoreBase> self(this);
        try {
            auto loading = loader(m_api, brandID, days);
            // The screens redraw for the load after its first read left, not before.
            if (self)
                announce(number);
            Snapshot result = co_await std::move(loading);
            if (self && isCurrent(number)) {
                for (std::size_t i = editsBefore; i < m_editsDuringLoad.size(); ++i)
                    m_editsDuringLoad[i](result);
                m_snapshot = std::move(result);
                succeeded();
            }
        } catch (const Error &error) {
            if (self)
                failed(number, error);
        }
        if (!self)
            co_return;
        if (isCurrent(number))
            m_editsDuringLoad.clear();
        ended(number);
    }

protected:
    void dropSnapshot() override { m_snapshot.reset(); }

private:
    Loader m_loader;
    std::optional<Snapshot> m_snapshot;
    // Confirmed edits made while a load ran, in order, for its answer.
    std::vector<std::function<bool(Snapshot &)>> m_editsDuringLoad;
};

} // namespace kivo
