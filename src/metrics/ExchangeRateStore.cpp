#include "metrics/ExchangeRateStore.h"

#include "session/OptionalRead.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ExchangeRateStore::ExchangeRateStore(Defaults *defaults, const Clock &clock)
    : m_state(std::make_shared<State>(State{defaults, &clock, std::nullopt, std::nullopt}))
{
    if (defaults)
        m_state->table = savedTable(*defaults);
}

std::optional<ExchangeTable> ExchangeRateStore::savedTable(const Defaults &defaults)
{
    return ExchangeTable::fromStoredForm(defaults.value(defaultsKey));
}

QCoro::Task<std::optional<ExchangeTable>> ExchangeRateStore::table(APIReading &api)
{
    return read(m_state, api);
}

QCoro::Task<std::optional<ExchangeTable>> ExchangeRateStore::read(std::shared_ptr<State> state, APIReading &api)
{
    // QCoro 0.8 moves from a non-const lvalue given to co_return; hand it copies only.
    const auto held = [&state] { return std::optional<ExchangeTable>(state->table); };

    // A clock that went back since the read gives a negative age, which counts as fresh.
    if (state->readAt && state->table && state->readAt->msecsTo(state->clock->now()) < maxAgeSeconds * 1000)
        co_return held();

    auto reading = optionalRead(api, u"/fx/rates"_s, QueryItems(),
                                [](const APIResponse &answer) { return ExchangeTable::decode(answer.data); });
    auto table = co_await std::move(reading);
    if (!table)
        co_return held();
    state->table = std::move(*table);
    state->readAt = state->clock->now();
    if (state->defaults)
        state->defaults->setValue(defaultsKey, state->table->storedForm());
    co_return held();
}

} // namespace kivo
