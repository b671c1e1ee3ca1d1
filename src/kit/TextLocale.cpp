/*
 * Builds an English locale name from the user's territory and hands it to Qt's formatting.
 */
#include "kit/TextLocale.h"

using namespace Qt::Literals::StringLiterals;

namespace kivo::TextLocale {

QString nameFor(const QLocale &user)
{
    const QString territory = QLocale::territoryToCode(user.territory());
    // A locale without a territory also falls back to en_US.
    if (user.language() == QLocale::C || territory.isEmpty())
        return u"en_US"_s;
    return u"en_"_s + territory;
}

QString name()
{
    return nameFor(QLocale());
}

QLocale qt()
{
    return QLocale(name());
}

} // namespace kivo::TextLocale
