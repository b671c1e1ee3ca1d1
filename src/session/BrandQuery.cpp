/*
 * Builds a query map holding the given ID under "brand_id".
 */
#include "session/BrandQuery.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QueryItems brandQuery(const QString &brandID)
{
    QueryItems query;
    query.insert(u"brand_id"_s, brandID);
    return query;
}

} // namespace kivo
