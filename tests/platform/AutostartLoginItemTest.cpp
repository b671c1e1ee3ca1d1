#include "platform/AutostartLoginItem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

using namespace kivo;

namespace {
int modeOf(const QString &path)
{
    return int(std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}
} // namespace

TEST(AutostartLoginItemTest, ExecLineQuotesAndEscapesThePath)
{
    // Quoting escapes " ` $ \ with a backslash; the string escapes then double every
    // backslash, so a literal backslash needs four and a dollar "\\$".
    const struct
    {
        const char *path;
        const char *exec;
    } cases[] = {
        {"/usr/bin/kivo-ads", R"("/usr/bin/kivo-ads")"},
        {"/opt/Kivo Ads/kivo-ads", R"("/opt/Kivo Ads/kivo-ads")"},
        {R"(/opt/say "hi"/kivo)", R"("/opt/say \\"hi\\"/kivo")"},
        {R"(/opt/back\slash/kivo)", R"("/opt/back\\\\slash/kivo")"},
        {"/home/$USER/kivo", R"("/home/\\$USER/kivo")"},
        {"/opt/`tick`/kivo", R"("/opt/\\`tick\\`/kivo")"},
        {"/opt/100%/kivo", R"("/opt/100%%/kivo")"},
        {"/opt/line\nbreak/kivo", R"("/opt/line\nbreak/kivo")"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AutostartLoginItem::execLine(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(AutostartLoginItemTest, RegisterWritesAPrivateEntryAndUnregisterRemovesIt)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("config/autostart/com.pelorin.desktop.desktop"));
    const QString program = QStringLiteral("/opt/Kivo Ads/$bin/kivo-ads");
    AutostartLoginItem item(entry, program);

    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    ASSERT_TRUE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
    EXPECT_EQ(modeOf(entry), 0600);
    QFile file(entry);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    EXPECT_TRUE(content.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(content.contains("\nType=Application\n"));
    EXPECT_TRUE(content.contains("\nExec=\"/opt/Kivo Ads/\\\\$bin/kivo-ads\"\n")) << content.constData();
    file.close();

    EXPECT_TRUE(item.registerItem()) << "registering again rewrites the entry";
    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(item.unregisterItem()) << "nothing to remove is no failure";
}

TEST(AutostartLoginItemTest, EntryThatDoesNotStartThisProgramIsNotEnabled)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(QStringLiteral("com.pelorin.desktop.desktop"));
    const QString program = QStringLiteral("/usr/bin/kivo-ads");
    const QByteArray ours = "Exec=\"/usr/bin/kivo-ads\"\n";
    const struct
    {
        QByteArray content;
        LoginItem::Status status;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\n" + ours, LoginItem::Status::enabled},
        {"[Desktop Entry]\nExec=\"/old/place/kivo-ads\"\n", LoginItem::Status::notRegistered},
        {"[Desktop Entry]\n" + ours + "Hidden=true\n", LoginItem::Status::notRegistered},
        {"[Desktop Entry]\n" + ours + "Hidden=false\n", LoginItem::Status::enabled},
        {"[Desktop Action x]\n" + ours, LoginItem::Status::notRegistered},
    };
    for (const auto &c : cases) {
        QFile file(entry);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(AutostartLoginItem(entry, program).status(), c.status) << c.content.constData();
    }
}

TEST(AutostartLoginItemTest, RegisterFailsWhenTheFolderCannotBeMade)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AutostartLoginItem item(dir.filePath(QStringLiteral("autostart/com.pelorin.desktop.desktop")),
                            QStringLiteral("/usr/bin/kivo-ads"));
    EXPECT_FALSE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

TEST(AutostartLoginItemTest, StandardEntryIsInTheUsersAutostartFolder)
{
    EXPECT_TRUE(
        AutostartLoginItem::standardEntryPath().endsWith(QStringLiteral("/autostart/com.pelorin.desktop.desktop")));
    EXPECT_TRUE(AutostartLoginItem::standardEntryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}
