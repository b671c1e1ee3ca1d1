/*
 * Exercises a key-value store kept in one JSON file: what is set through one instance must be read
 * back by another opened on the same path. Most cases first put something unusable at that path,
 * then construct the store, which tries to move it aside, then set a value and look at both the
 * file and what was set aside. Where nothing can be saved, the value must still be readable from
 * the same instance.
 */
#include "platform/JsonFileDefaults.h"
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {
// Follows links and keeps the permission bits alone, without the file type, so the result compares
// directly with an octal mode such as 0600.
int modeOf(const QString &path)
{
    return int(std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}
} // namespace

namespace {

class JsonFileDefaultsTest : public ::testing::Test
{
protected:
    // Made anew for each test and deleted with it, so no test sees another's files.
    QTemporaryDir dir;
    // Two levels below the temporary folder, and neither exists at the start: a test either
    // creates them or leaves that to the store.
    QString folder() const { return dir.filePath(u"config/com.pelorin.desktop"_s); }
    QString path() const { return folder() + u"/defaults.json"_s; }
};

} // namespace

TEST_F(JsonFileDefaultsTest, KindsSurviveARestart)
{
    // 2^53 + 1 is 9007199254740993. Passed through a double it would come back as
    // 9007199254740992, so this value shows that integers are kept as integers.
    const qint64 big = (qint64(1) << 53) + 1; // beyond a double's exact integers
    {
        // The inner block ends this instance before the next one opens the file, which stands in
        // for a restart.
        JsonFileDefaults defaults(path());
        defaults.setValue(u"refreshMinutes"_s, 10);
        defaults.setValue(u"text"_s, u"10"_s);
        defaults.setValue(u"flag"_s, false);
        defaults.setValue(u"big"_s, big);
        defaults.setValue(u"table"_s, QJsonObject{{u"rates"_s, QJsonArray{1, 2.5}}});
        defaults.setValue(u"gone"_s, 1);
        defaults.remove(u"gone"_s);
    }
    JsonFileDefaults reread(path());
    const QJsonValue minutes = reread.value(u"refreshMinutes"_s);
    // QJsonValue has no integer kind of its own: isDouble is true for integers too, and
    // toInteger(-1) would give -1 if the value were not a whole number.
    EXPECT_TRUE(minutes.isDouble());
    EXPECT_EQ(minutes.toInteger(-1), 10);
    EXPECT_TRUE(reread.value(u"text"_s).isString());
    EXPECT_EQ(reread.value(u"text"_s).toString(), u"10"_s);
    EXPECT_TRUE(reread.value(u"flag"_s).isBool());
    // The fallback is true, so a false result can only come from the stored value.
    EXPECT_FALSE(reread.value(u"flag"_s).toBool(true));
    EXPECT_EQ(reread.value(u"big"_s).toInteger(), big);
    EXPECT_EQ(reread.value(u"table"_s).toObject().value(u"rates"_s).toArray().at(1).toDouble(), 2.5);
    EXPECT_TRUE(reread.value(u"gone"_s).isUndefined());
    EXPECT_TRUE(reread.value(u"never"_s).isUndefined());

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString written = QString::fromUtf8(file.readAll());
    // A comma or line break must follow the 10 directly, so 10.0 or 1e1 would not match.
    EXPECT_TRUE(written.contains(QRegularExpression(u"\"refreshMinutes\": 10[,\n]"_s)))
        << "an integer is written without a fraction: " << qPrintable(written);
}

TEST_F(JsonFileDefaultsTest, FileIsPrivate)
{
    JsonFileDefaults defaults(path());
    EXPECT_FALSE(QFileInfo::exists(path())) << "nothing is written before a change";
    defaults.setValue(u"notifyAlerts"_s, true);
    EXPECT_EQ(modeOf(path()), 0600);
    EXPECT_EQ(modeOf(folder()), 0700);
}

TEST_F(JsonFileDefaultsTest, UnreadableFileIsMovedAsideNotOverwritten)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The last two are complete JSON texts, but their top level is not an object and so cannot
    // hold keys.
    const Case cases[] = {
        {"cut off", QByteArray("{\"refreshMinutes\": 10, \"askTurns\": [\"How were sa")},
        {"empty", QByteArray()},
        {"not UTF-8", QByteArray("{\"displayCurrency\": \"\xff\xfe\"}")},
        {"an array", QByteArray("[1, 2]")},
        {"a text", QByteArray("\"10\"")},
    };
    for (const Case &unreadable : cases) {
        // Clears what the previous case left, or the count of set-aside files below would grow
        // past one. A folder that does not exist yet also counts as removed.
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(unreadable.bytes);
        file.close();

        // The move aside belongs to construction, before any value is set; the set that follows
        // writes a new file at the freed path.
        JsonFileDefaults defaults(path());
        EXPECT_TRUE(defaults.value(u"refreshMinutes"_s).isUndefined()) << unreadable.name;
        defaults.setValue(u"launchAtLogin"_s, false);

        const QStringList aside = QDir(folder()).entryList({u"defaults.json.broken-*"_s});
        ASSERT_EQ(aside.size(), 1) << unreadable.name;
        // The suffix is a UTC time in compact form, eight digits, T, six digits and Z, for example
        // 20260101T000000Z.
        EXPECT_TRUE(QRegularExpression(u"^defaults\\.json\\.broken-\\d{8}T\\d{6}Z$"_s).match(aside.first()).hasMatch())
            << qPrintable(aside.first());
        QFile kept(QDir(folder()).filePath(aside.first()));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), unreadable.bytes) << unreadable.name;
        EXPECT_FALSE(JsonFileDefaults(path()).value(u"launchAtLogin"_s).toBool(true)) << unreadable.name;
    }
}

// A pipe would hold up start-up for good and a huge file for long: both are set aside
// as unreadable, and the client starts from the built-in defaults.
TEST_F(JsonFileDefaultsTest, APipeOrAnOversizedFileIsSetAside)
{
    for (const bool pipe : {true, false}) {
        ASSERT_TRUE(QDir(folder()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(folder()));
        if (pipe) {
            // Opening a pipe for reading blocks until a writer comes, so the store has to look at
            // the file's type before it opens it.
            ASSERT_EQ(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
        } else {
            // Valid JSON all the same: only its size refuses it.
            QFile file(path());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            // 64 * 1024 * 1024 spaces are 67108864 bytes, and the object after them takes the file
            // just past 64 MiB.
            file.write(QByteArray(64 * 1024 * 1024, ' '));
            file.write("{\"refreshMinutes\": 10}");
        }

        JsonFileDefaults defaults(path());
        EXPECT_TRUE(defaults.value(u"refreshMinutes"_s).isUndefined()) << pipe;
        defaults.setValue(u"notifyAlerts"_s, true);

        // QDir lists a pipe only when System is asked for; without it the pipe case would find
        // nothing.
        const QFileInfoList aside =
            QDir(folder()).entryInfoList({u"defaults.json.broken-*"_s}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1) << pipe;
        EXPECT_EQ(aside.first().isFile(), !pipe);
        EXPECT_TRUE(QFileInfo(path()).isFile());
        EXPECT_TRUE(JsonFileDefaults(path()).value(u"notifyAlerts"_s).toBool()) << pipe;
    }
}

TEST_F(JsonFileDefaultsTest, LinkToNothingIsMovedAsideAndNothingIsWrittenWhereItPoints)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    const QString outside = dir.filePath(u"elsewhere.json"_s);
    ASSERT_TRUE(QFile::link(outside, path()));

    JsonFileDefaults defaults(path());
    defaults.setValue(u"notifyAlerts"_s, true);

    EXPECT_FALSE(QFileInfo::exists(outside));
    // A link whose target is missing also counts as a System entry.
    const QFileInfoList aside = QDir(folder()).entryInfoList({u"defaults.json.broken-*"_s}, QDir::System);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(aside.first().symLinkTarget(), outside) << "the link itself is kept";
    EXPECT_FALSE(QFileInfo(path()).isSymLink());
    EXPECT_TRUE(JsonFileDefaults(path()).value(u"notifyAlerts"_s).toBool());
}

TEST_F(JsonFileDefaultsTest, UnreadableFileThatCannotBeMovedIsNeverWritten)
{
    ASSERT_TRUE(QDir().mkpath(folder()));
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"cut");
    file.close();

    // The hook answers with an errno value to make a step fail, or 0 to let it run. Failing the
    // replace step here keeps the unreadable file from being moved aside.
    PrivateFiles::setFault([](PrivateFiles::Step step) { return step == PrivateFiles::Step::replace ? EACCES : 0; });
    JsonFileDefaults defaults(path());
    // Cleared before the set below, so a write would now succeed if it were tried. The store has
    // to remember from construction that this file must be left alone.
    PrivateFiles::setFault({});

    defaults.setValue(u"refreshMinutes"_s, 30);
    EXPECT_EQ(defaults.value(u"refreshMinutes"_s).toInteger(), 30) << "kept for this run";
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("{\"cut"));
}

TEST_F(JsonFileDefaultsTest, FailedWriteKeepsTheValueForThisRun)
{
    // The folder's place is taken by a file, so nothing can be saved.
    QFile blocker(dir.filePath(u"config"_s));
    // With a plain file named config, the folder config/com.pelorin.desktop below it cannot be
    // created.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    JsonFileDefaults defaults(path());
    defaults.setValue(u"refreshMinutes"_s, 30);
    EXPECT_EQ(defaults.value(u"refreshMinutes"_s).toInteger(), 30);
    EXPECT_FALSE(QFileInfo::exists(path()));
}
