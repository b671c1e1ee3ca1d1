/*
 * Gives a platform its two names, the lower-case key used in fallback ids and the brand name.
 */
#include "ads/AdRow.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo {

QString AdRow::rawValue(Platform platform)
{
    return platform == Platform::google ? u"google"_s : u"meta"_s;
}

QString AdRow::displayName(Platform platform)
{
    return platform == Platform::google ? u"Google"_s : u"Meta"_s;
}

} // namespace kivo
