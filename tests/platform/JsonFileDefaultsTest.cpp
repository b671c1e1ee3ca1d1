#include "platform/JsonFileDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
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

namespace {

class JsonFileDefaultsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString folder() const { return dir.filePath(QStringLiteral("config/com.pelorin.desktop")); }
    QString path() const { return folder() + QStringLiteral("/defaults.json"); }
};

} // namespace

TEST_F(JsonFileDefaultsTest, KindsSurviveARestart)
{
    const qint64 big = (qint64(1) << 53) + 1; // beyond a double's exact integers
    {
        JsonFileDefaults defaults(path());
        defaults.setValue(QStringLiteral("refreshMinutes"), 10);
        defaults.setValue(QStringLiteral("text"), QStringLiteral("10"));
        defaults.setValue(QStringLiteral("flag"), false);
        defaults.setValue(QStringLiteral("big"), big);
        defaults.setValue(QStringLiteral("table"), QJsonObject{{QStringLiteral("rates"), QJsonArray{1, 2.5}}});
        defaults.setValue(QStringLiteral("gone"), 1);
        defaults.remove(QStringLiteral("gone"));
    }
    JsonFileDefaults reread(path());
    const QJsonValue minutes = reread.value(QStringLiteral("refreshMinutes"));
    EXPECT_TRUE(minutes.isDouble());
    EXPECT_EQ(minutes.toInteger(-1), 10);
    EXPECT_TRUE(reread.value(QStringLiteral("text")).isString());
    EXPECT_EQ(reread.value(QStringLiteral("text")).toString(), QStringLiteral("10"));
    EXPECT_TRUE(reread.value(QStringLiteral("flag")).isBool());
    EXPECT_FALSE(reread.value(QStringLiteral("flag")).toBool(true));
    EXPECT_EQ(reread.value(QStringLiteral("big")).toInteger(), big);
    EXPECT_EQ(reread.value(QStringLiteral("table")).toObject().value(QStringLiteral("rates")).toArray().at(1).toDouble(), 2.5);
    EXPECT_TRUE(reread.value(QStringLiteral("gone")).isUndefined());
    EXPECT_TRUE(reread.value(QStringLiteral("never")).isUndefined());

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(written.contains(QRegularExpression(QStringLiteral("\"refreshMinutes\": 10[,\n]"))))
        << "an integer is written without a fraction: " << qPrintable(written);
}

TEST_F(JsonFileDefaultsTest, FileIsPrivate)
{
    JsonFileDefaults defaults(path());
    EXPECT_FALSE(QFileInfo::exists(path())) << "nothing is written before a change";
    defaults.setValue(QStringLiteral("notifyAlerts"), true);
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(modeOf(folder()), 0700);
}

TEST_F(JsonFileDefaultsTest, DamagedFileReadsAsEmptyAndIsReplacedOnNextChange)
{
    for (const QByteArray &content : {QByteArray("{not json"), QByteArray("[1, 2]")}) {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();

        JsonFileDefaults defaults(path());
        EXPECT_TRUE(defaults.value(QStringLiteral("launchAtLogin")).isUndefined());
        defaults.setValue(QStringLiteral("launchAtLogin"), false);
        EXPECT_FALSE(JsonFileDefaults(path()).value(QStringLiteral("launchAtLogin")).toBool(true)) << content.constData();
    }
}

TEST_F(JsonFileDefaultsTest, FailedWriteKeepsTheValueForThisRun)
{
    // The folder's place is taken by a file, so nothing can be saved.
    QFile blocker(dir.filePath(QStringLiteral("config")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    JsonFileDefaults defaults(path());
    defaults.setValue(QStringLiteral("refreshMinutes"), 30);
    EXPECT_EQ(defaults.value(QStringLiteral("refreshMinutes")).toInteger(), 30);
    EXPECT_FALSE(QFileInfo::exists(path()));
}
