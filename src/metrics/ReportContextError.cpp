/*
 * Builds the two errors for figures that cannot be tied to verified days. They differ only in
 * their message, which is localized when the error is made and is also what equality compares.
 */
#include "metrics/ReportContextError.h"

#include "kit/LocalizedText.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ReportContextError ReportContextError::unconfirmedContext()
{
    return ReportContextError(
        localizedText(u"The backend has not confirmed this business's timezone. Metrics are unavailable until its "
                      "business context can be verified."_s));
}

ReportContextError ReportContextError::unverifiedWindow()
{
    return ReportContextError(
        localizedText(u"A verified backend time and business timezone are required to select reporting dates. "
                      "Refresh to retry."_s));
}

} // namespace kivo
