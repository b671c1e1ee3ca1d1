#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace kivo;

namespace {
constexpr int ownerOnlyFolder = 0700;
constexpr int ownerOnlyFile = 0600;

int unixPermissions(const QString &path)
{
    return int(std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}
} // namespace

TEST(PrivateFilesTest, NewFoldersArePrivateAndExistingOnesKeepTheirPermissions)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString nested = existing + QStringLiteral("/a/b");

    QString error;
    ASSERT_TRUE(PrivateFiles::makeDirectory(nested, &error)) << qPrintable(error);
    EXPECT_EQ(unixPermissions(existing), 0705);
    EXPECT_EQ(unixPermissions(existing + QStringLiteral("/a")), ownerOnlyFolder);
    EXPECT_EQ(unixPermissions(nested), ownerOnlyFolder);
    EXPECT_TRUE(PrivateFiles::makeDirectory(nested)) << "an existing folder is fine";

    const QString file = dir.filePath(QStringLiteral("plain"));
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(PrivateFiles::makeDirectory(file + QStringLiteral("/below"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PrivateFilesTest, WriteReplacesContentAndTightensPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("desktop.json"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old content that is longer");
    old.close();
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

    ASSERT_TRUE(PrivateFiles::writeAtomically(path, "new"));
    QFile reread(path);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("new"));
    EXPECT_EQ(unixPermissions(path), ownerOnlyFile);

    QString error;
    EXPECT_FALSE(PrivateFiles::writeAtomically(dir.filePath(QStringLiteral("missing/x.json")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}
