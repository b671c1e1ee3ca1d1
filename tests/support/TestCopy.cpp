/*
 * Starts this same executable as a child process, filtered to the running test, and gathers its
 * exit code and output. It has to be called from inside a test, since the filter is made from the
 * current test's names.
 */
#include "support/TestCopy.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

std::optional<std::pair<int, QString>> runInCopy(const QProcessEnvironment &environment, int milliseconds)
{
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcess copy;
    copy.setProcessEnvironment(environment);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // Test "opens" of suite "Tray" gives --gtest_filter=Tray.opens, so the copy runs that one
    // test.
    copy.start(QCoreApplication::applicationFilePath(),
               {u"--gtest_filter=%1.%2"_s.arg(QString::fromLatin1(test->test_suite_name()),
                                              QString::fromLatin1(test->name()))});
    if (!copy.waitForFinished(milliseconds)) {
        copy.kill();
        copy.waitForFinished(5000);
        return std::nullopt;
    }
    // A crashed copy has no meaningful exit code; -1 keeps it from passing for success.
    const int code = copy.exitStatus() == QProcess::NormalExit ? copy.exitCode() : -1;
    return std::pair{code, QString::fromLocal8Bit(copy.readAll())};
}

} // namespace kivo::test
