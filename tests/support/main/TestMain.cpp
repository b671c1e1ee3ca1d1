#include <QCoreApplication>
#ifdef KIVO_TEST_GUI
#include <QApplication>
#endif
#ifdef KIVO_TEST_WEB
#include <QDir>
#include <QTemporaryDir>
#endif
#include <gtest/gtest.h>

#include <cstdio>

using namespace Qt::Literals::StringLiterals;

// One application object for the whole test program, as the client has; the kind
// (core or widgets) is chosen by the test program's target.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests without the test environment, where a widgets application
    // finds no display; listing needs no application object.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
#ifdef KIVO_TEST_WEB
    // Browser stores live under these folders: each run gets fresh ones, so no cookie or
    // cache of one run reaches the next.
    QTemporaryDir home;
    if (!home.isValid()) {
        std::fprintf(stderr, "no temporary folder: %s\n", qPrintable(home.errorString()));
        return 1;
    }
    const QDir root(home.path());
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString folder = root.filePath(QString::fromLatin1(name).toLower());
        root.mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(name, QFile::encodeName(folder));
    }
#endif
    KIVO_TEST_APP app(argc, argv);
    QCoreApplication::setOrganizationName(u"kivo-tests"_s);
    QCoreApplication::setApplicationName(u"kivo-tests"_s);
    return RUN_ALL_TESTS();
}
