#include "metrics/ReportContextError.h"

#include "kit/LocalizedText.h"

namespace kivo {

ReportContextError ReportContextError::unconfirmedContext()
{
    return ReportContextError(localizedText(
        QStringLiteral("The backend has not confirmed this business's timezone. Metrics are unavailable until its "
                       "business context can be verified.")));
}

ReportContextError ReportContextError::unverifiedWindow()
{
    return ReportContextError(localizedText(
        QStringLiteral("A verified backend time and business timezone are required to select reporting dates. "
                       "Refresh to retry.")));
}

} // namespace kivo
