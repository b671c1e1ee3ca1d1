#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>
#include <utility>

namespace kivo::test {

// Runs the current test again in a copy of this test program with `environment` (another
// display, locale or scale than this process has): the copy's exit code and its output,
// or nothing when it did not end within `milliseconds`. The test tells the copy by what
// the environment sets.
std::optional<std::pair<int, QString>> runInCopy(const QProcessEnvironment &environment, int milliseconds = 120000);

} // namespace kivo::test
