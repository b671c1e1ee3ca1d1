#pragma once

#include <QString>

namespace kivo::JSFixed {

// The decimal text of a value with `digits` fraction digits, rounded the way the web
// dashboard rounds (half away from zero on the double's exact decimal expansion), so
// that figures match it to the last digit.
QString string(double value, int digits);

} // namespace kivo::JSFixed
