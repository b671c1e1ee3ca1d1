#include "session/BrandQuery.h"

namespace kivo {

QueryItems brandQuery(const QString &brandID)
{
    QueryItems query;
    query.insert(QStringLiteral("brand_id"), brandID);
    return query;
}

} // namespace kivo
