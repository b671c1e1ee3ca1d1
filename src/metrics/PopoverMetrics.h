#pragma once

#include "kit/Error.h"
#include "kit/MetricPeriod.h"
#include "metrics/BusinessContext.h"
#include "metrics/ExchangeRateStore.h"
#include "metrics/MetricsEnvelope.h"
#include "platform/Clock.h"
#include "session/APIReading.h"
#include "session/Brand.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace kivo {

using namespace Qt::Literals::StringLiterals;

// The figures of several businesses would have to be added across currencies and
// cannot be converted. The panel words it itself.
class MixedCurrenciesError : public Error
{
public:
    QString description() const override;
};

// The figures of the menu-bar panel and the sidebar's sales line: one business, or
// every business of the account added up, in one display currency where asked and
// possible. Main thread only; everything passed by reference must outlive the call.
namespace PopoverMetrics {

// The selection that stands for every business of the account.
inline const QString allBrandsSelection = u"__all_brands__"_s;

struct Result
{
    MetricsData data;                // money already in `currency`
    std::optional<MetricsMeta> meta; // for all businesses, the aggregator's
    std::optional<QString> currency; // none when not known
    bool converted = false;          // money came from another currency: show it as approximate

    bool operator==(const Result &) const = default;
};

// What the caller asks to convert into; no conversion means nothing is ever converted.
struct Conversion
{
    std::optional<QString> preferred; // the user's display currency; none: each business keeps its own
    std::optional<QString> viewer;    // the viewer's own currency, the fallback for all businesses
    ExchangeRateStore *rates = nullptr;
};

// One business's figures in its own currency. Throws the read's errors, URLError
// badServerResponse for an answer that names another business, and DecodingError.
// A business without a verified context is read in the local zone, currency unknown.
QCoro::Task<Result> single(APIReading &api, QString brandID, MetricPeriod period, BusinessContexts &contexts,
                           const Clock &clock);

// One business (any id, listed or not) converted when a factor is at hand, else in its
// own currency; or, for `allBrandsSelection`, every business of `brands` read one after
// another and added up. For all businesses a failed business is skipped while another
// answered, cancellation ends the fetch at once, and MixedCurrenciesError is thrown
// rather than a sum across currencies.
QCoro::Task<Result> fetch(APIReading &api, QString selection, QList<Brand> brands, MetricPeriod period,
                          BusinessContexts &contexts, std::optional<Conversion> conversion, const Clock &clock);

} // namespace PopoverMetrics
} // namespace kivo
