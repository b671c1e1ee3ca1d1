#include <QCoreApplication>
#ifdef KIVO_TEST_GUI
#include <QApplication>
#endif
#include <gtest/gtest.h>

// One application object for the whole test program, as the client has; the kind
// (core or widgets) is chosen by the test program's target.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests without the test environment, where a widgets application
    // finds no display; listing needs no application object.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    KIVO_TEST_APP app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("kivo-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("kivo-tests"));
    return RUN_ALL_TESTS();
}
