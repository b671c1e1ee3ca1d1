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
    KIVO_TEST_APP app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("kivo-tests"));
    QCoreApplication::setApplicationName(QStringLiteral("kivo-tests"));
    return RUN_ALL_TESTS();
}
