#pragma once

#include <QString>

namespace kivo {

// The text for a control that reads "&" as the mark of its mnemonic: a button, a check box,
// a menu's item or title. Ours or the service's, its "&" stay letters on screen and to a
// screen reader, and no Alt key is made of them.
inline QString controlText(QString text)
{
    using namespace Qt::Literals::StringLiterals;
    return text.replace(QLatin1Char('&'), u"&&"_s);
}

} // namespace kivo
