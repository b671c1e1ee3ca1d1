// Reruns of a test on screens of other sizes; apart from the display itself, which the
// benchmarks build without the test framework.
#include "support/TestCopy.h"
#include "support/XvfbDisplay.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

// The display lives only in this call, so the copy must end before the return, when XvfbDisplay's
// destructor runs.
std::optional<std::pair<int, QString>> runOnScreen(QSize screen, const QString &scale, const char *variable)
{
    XvfbDisplay display;
    // The order matters: the window manager runs on the display that start() brought up. The
    // nullopt here means no screen could be provided, which passesOnScreens() reports as false and
    // not as a failed test.
    if (!display.start(screen) || !display.startWindowManager() || !XvfbDisplay::installed(u"xwininfo"_s))
        return std::nullopt;
    QProcessEnvironment environment = display.environment(QProcessEnvironment::systemEnvironment());
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    environment.insert(QString::fromLatin1(variable), u"%1x%2"_s.arg(screen.width()).arg(screen.height()));
    if (auto run = runInCopy(environment))
        return run;
    // A copy without a result becomes exit code -1 and not nullopt, so passesOnScreens() counts it
    // as a failure.
    return std::pair{-1, u"the copy on the X display did not end"_s};
}

bool passesOnScreens(const QList<std::pair<QSize, QString>> &screens, const char *variable)
{
    for (const auto &[size, scale] : screens) {
        SCOPED_TRACE((u"%1x%2 at %3"_s.arg(size.width()).arg(size.height()).arg(scale)).toStdString());
        const auto run = runOnScreen(size, scale, variable);
        if (!run)
            return false;
        const auto &[code, output] = *run;
        EXPECT_EQ(code, 0) << output.toStdString();
        // Exit code 0 also comes from a copy that skipped its test or matched none, so the summary
        // must name one passed test.
        EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
    }
    return true;
}

} // namespace kivo::test
