/*
 * Keeps the failed place apart from the shown text, which is the same for every failure.
 */
#include "metrics/DecodingError.h"

#include "kit/LocalizedText.h"

namespace kivo {

DecodingError::DecodingError(QString detail) : m_detail(std::move(detail)) {}

QString DecodingError::description() const
{
    return localizedText(QStringLiteral("The data couldn’t be read because it isn’t in the correct format."));
}

} // namespace kivo
