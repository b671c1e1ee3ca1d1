#include "workspaces/DesktopStore.h"
#include "support/FullDisk.h"
#include "workspaces/DesktopStoreError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <sys/stat.h>

using namespace kivo;
using Kind = DesktopStoreError::Kind;

namespace {

const QString workspaceA = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
const QString workspaceB = QStringLiteral("0B2A3D4E-1111-4222-8333-944455556666");
const QString tabA = QStringLiteral("11111111-2222-4333-8444-555555555555");

QByteArray fileWith(const std::function<void(QJsonObject &)> &change = {})
{
    QJsonObject tab{{QStringLiteral("id"), tabA},
                    {QStringLiteral("title"), QStringLiteral("Ads")},
                    {QStringLiteral("kind"), QStringLiteral("web")},
                    {QStringLiteral("url"), QStringLiteral("https://a.example/x")}};
    QJsonObject workspace{{QStringLiteral("id"), workspaceA},
                          {QStringLiteral("name"), QStringLiteral("Shop")},
                          {QStringLiteral("tabs"), QJsonArray{tab}}};
    QJsonObject top{{QStringLiteral("version"), 1},
                    {QStringLiteral("workspaces"), QJsonArray{workspace}},
                    {QStringLiteral("selectedWorkspace"), workspaceA},
                    {QStringLiteral("lastPelorinURL"), QStringLiteral("https://kivo.localhost/dashboard")},
                    {QStringLiteral("lastSection"), QStringLiteral("Workspaces")}};
    if (change)
        change(top);
    return QJsonDocument(top).toJson();
}

QJsonObject firstWorkspace(const QJsonObject &top)
{
    return top.value(QStringLiteral("workspaces")).toArray().first().toObject();
}

void setFirstWorkspace(QJsonObject &top, const QJsonObject &workspace)
{
    QJsonArray list = top.value(QStringLiteral("workspaces")).toArray();
    list[0] = workspace;
    top[QStringLiteral("workspaces")] = list;
}

class DesktopStoreTest : public ::testing::Test
{
protected:
    QString root() const { return dir.filePath(QStringLiteral("data")); }
    QString file() const { return root() + QStringLiteral("/desktop.json"); }

    void write(const QByteArray &bytes)
    {
        QDir().mkpath(root());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    QByteArray read() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QJsonObject readObject() const { return QJsonDocument::fromJson(read()).object(); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(DesktopStoreTest, FirstRunWritesOneWorkspaceOwnerOnly)
{
    const QString nested = dir.filePath(QStringLiteral("a/b/data"));
    DesktopStore store(nested);

    EXPECT_EQ(QFileInfo(nested).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                            | QFileDevice::WriteUser | QFileDevice::ExeUser);
    const QString path = nested + QStringLiteral("/desktop.json");
    EXPECT_EQ(store.file(), path);
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("\n    \"")) << "indented";
    qsizetype previous = -1;
    for (const char *key :
         {"\"lastPelorinURL\"", "\"lastSection\"", "\"selectedWorkspace\"", "\"version\"", "\"workspaces\""}) {
        EXPECT_GT(bytes.indexOf(key), previous) << key << " in sorted order";
        previous = bytes.indexOf(key);
    }
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(top.keys(), (QStringList{QStringLiteral("lastPelorinURL"), QStringLiteral("lastSection"),
                                       QStringLiteral("selectedWorkspace"), QStringLiteral("version"),
                                       QStringLiteral("workspaces")}));
    EXPECT_EQ(top.value(QStringLiteral("version")), 1);
    EXPECT_EQ(top.value(QStringLiteral("lastSection")), QStringLiteral("Workspaces"));
    EXPECT_EQ(top.value(QStringLiteral("lastPelorinURL")), QStringLiteral("https://kivo.localhost/dashboard"));
    const QJsonObject workspace = firstWorkspace(top);
    EXPECT_EQ(workspace.keys(), (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    EXPECT_EQ(workspace.value(QStringLiteral("name")), QStringLiteral("My business"));
    const QString id = workspace.value(QStringLiteral("id")).toString();
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(top.value(QStringLiteral("selectedWorkspace")).toString(), id);

    // The next launch reads what the first one wrote.
    DesktopStore again(nested);
    EXPECT_EQ(again.settings(), store.settings());
}

TEST_F(DesktopStoreTest, RefusedFilesAreLeftAsTheyAre)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
        Kind kind;
    };
    const Case cases[] = {
        {"version 2", fileWith([](QJsonObject &top) { top[QStringLiteral("version")] = 2; }), Kind::corruptFile},
        {"no workspaces", fileWith([](QJsonObject &top) { top[QStringLiteral("workspaces")] = QJsonArray(); }),
         Kind::corruptFile},
        {"repeated id", fileWith([](QJsonObject &top) {
             QJsonArray list = top.value(QStringLiteral("workspaces")).toArray();
             list.append(list.first());
             top[QStringLiteral("workspaces")] = list;
         }),
         Kind::corruptFile},
        {"no lastSection", fileWith([](QJsonObject &top) { top.remove(QStringLiteral("lastSection")); }),
         Kind::cannotDecode},
        {"null lastPelorinURL",
         fileWith([](QJsonObject &top) { top[QStringLiteral("lastPelorinURL")] = QJsonValue(); }), Kind::cannotDecode},
        {"selection not a UUID",
         fileWith([](QJsonObject &top) { top[QStringLiteral("selectedWorkspace")] = QStringLiteral("first"); }),
         Kind::cannotDecode},
        {"braces around a UUID",
         fileWith([](QJsonObject &top) { top[QStringLiteral("selectedWorkspace")] = u'{' + workspaceA + u'}'; }),
         Kind::cannotDecode},
        {"version as text", fileWith([](QJsonObject &top) { top[QStringLiteral("version")] = QStringLiteral("1"); }),
         Kind::cannotDecode},
        {"version 1.5", fileWith([](QJsonObject &top) { top[QStringLiteral("version")] = 1.5; }), Kind::cannotDecode},
        {"tab without kind", fileWith([](QJsonObject &top) {
             QJsonObject workspace = firstWorkspace(top);
             QJsonObject tab = workspace.value(QStringLiteral("tabs")).toArray().first().toObject();
             tab.remove(QStringLiteral("kind"));
             workspace[QStringLiteral("tabs")] = QJsonArray{tab};
             setFirstWorkspace(top, workspace);
         }),
         Kind::cannotDecode},
        {"optional of the wrong type", fileWith([](QJsonObject &top) {
             QJsonObject workspace = firstWorkspace(top);
             workspace[QStringLiteral("lastOpened")] = QStringLiteral("yesterday");
             setFirstWorkspace(top, workspace);
         }),
         Kind::cannotDecode},
        {"not JSON", QByteArray("{\"version\": 1,"), Kind::cannotDecode},
        {"an array", QByteArray("[]"), Kind::cannotDecode},
    };
    for (const Case &c : cases) {
        write(c.bytes);
        try {
            DesktopStore store(root());
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            EXPECT_FALSE(error.description().isEmpty());
        }
        EXPECT_EQ(read(), c.bytes) << c.name;
    }
}

TEST_F(DesktopStoreTest, DecodingErrorNamesTheKey)
{
    write(fileWith([](QJsonObject &top) { top.remove(QStringLiteral("lastSection")); }));
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("lastSection"))) << error.description().toStdString();
    }
}

TEST_F(DesktopStoreTest, UnreadableFileIsAnError)
{
    QDir().mkpath(file()); // a folder where the file should be
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotRead);
    }
    EXPECT_TRUE(QFileInfo(file()).isDir());
}

// Start-up reads this file: a pipe or a device there must not hold it up, nor a file
// of a size no settings reach.
TEST_F(DesktopStoreTest, OnlyARegularFileOfASaneSizeIsRead)
{
    struct Case
    {
        const char *name;
        std::function<void(const QString &)> plant;
        const char *reason;
    };
    const Case cases[] = {
        {"a pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "not a regular file"},
        {"a link to a device", [](const QString &path) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path)); },
         "not a regular file"},
        {"a file of 16 MB and a byte",
         [](const QString &path) {
             QFile big(path);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));
         },
         "larger than 16 MB"},
    };
    for (const Case &refused : cases) {
        ASSERT_TRUE(QDir(root()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(root()));
        refused.plant(file());
        try {
            DesktopStore store(root());
            FAIL() << refused.name << ": opened";
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), Kind::cannotRead) << refused.name;
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("The file “desktop.json” couldn’t be opened: ")))
                << refused.name;
            EXPECT_TRUE(error.description().contains(QLatin1String(refused.reason)))
                << error.description().toStdString();
        }
        EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{QStringLiteral("desktop.json")})
            << refused.name << ": left as it was";
    }
}

TEST_F(DesktopStoreTest, LinkToNothingIsAnErrorNotAFirstRun)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("desktop.json"));
    ASSERT_TRUE(QDir().mkpath(root()));
    ASSERT_TRUE(QFile::link(outside, file()));
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotRead);
    }
    EXPECT_FALSE(QFileInfo::exists(outside)) << "nothing is written outside the data folder";
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
}

TEST_F(DesktopStoreTest, DataFolderThatIsAFileIsAnError)
{
    QFile blocker(root());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotCreateDirectory);
    }
}

TEST_F(DesktopStoreTest, RepairsStayInMemoryUntilTheNextSave)
{
    const QByteArray bytes = fileWith([](QJsonObject &top) {
        top[QStringLiteral("selectedWorkspace")] = workspaceB;
        top[QStringLiteral("lastPelorinURL")] = QStringLiteral("https://kivo.localhost/settings");
    });
    write(bytes);
    DesktopStore store(root());
    EXPECT_EQ(store.settings().selectedWorkspace, QUuid::fromString(workspaceA));
    EXPECT_EQ(store.selected().id, QUuid::fromString(workspaceA));
    EXPECT_EQ(store.settings().lastPelorinURL, QStringLiteral("https://kivo.localhost/dashboard"));
    EXPECT_EQ(read(), bytes);

    store.save();
    EXPECT_EQ(readObject().value(QStringLiteral("selectedWorkspace")), workspaceA);
    EXPECT_EQ(readObject().value(QStringLiteral("lastPelorinURL")), QStringLiteral("https://kivo.localhost/dashboard"));
}

TEST_F(DesktopStoreTest, RemembersOnlyDashboardAddressesOfTheOrigin)
{
    const QString dashboard = QStringLiteral("https://kivo.localhost/dashboard");
    struct Case
    {
        QString stored;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("https://kivo.localhost/dashboard/ads?brand=1#top"),
         QStringLiteral("https://kivo.localhost/dashboard/ads?brand=1#top")},
        {QStringLiteral("https://kivo.localhost/settings"), dashboard},
        {QStringLiteral("https://other.example/dashboard"), dashboard},
        {QStringLiteral("not an address"), dashboard},
        {QString(), dashboard},
    };
    for (const Case &c : cases) {
        write(fileWith([&](QJsonObject &top) { top[QStringLiteral("lastPelorinURL")] = c.stored; }));
        DesktopStore store(root());
        EXPECT_EQ(store.settings().lastPelorinURL, c.expected) << c.stored.toStdString();
    }
}

TEST_F(DesktopStoreTest, RoundTripsEveryFieldAndDropsUnknownKeys)
{
    const QString lowerA = workspaceA.toLower();
    const QByteArray bytes = fileWith([&](QJsonObject &top) {
        QJsonObject workspace = firstWorkspace(top);
        workspace[QStringLiteral("id")] = lowerA;
        workspace[QStringLiteral("lastOpened")] = 700000000.25;
        workspace[QStringLiteral("selectedTab")] = tabA;
        workspace[QStringLiteral("pelorinBrandID")] = QStringLiteral("brand-7");
        workspace[QStringLiteral("identityLabel")] = QStringLiteral("Ana");
        workspace[QStringLiteral("closedTabs")] =
            QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("AAAAAAAA-2222-4333-8444-555555555555")},
                                   {QStringLiteral("title"), QStringLiteral("Old")},
                                   {QStringLiteral("kind"), QStringLiteral("something new")}}};
        workspace[QStringLiteral("future")] = true;
        setFirstWorkspace(top, workspace);
        top[QStringLiteral("selectedWorkspace")] = lowerA;
        top[QStringLiteral("reportDays")] = 30;
        top[QStringLiteral("decisionDays")] = 90;
        top[QStringLiteral("selectedBrandID")] = QStringLiteral("brand-7");
        top[QStringLiteral("unknown")] = QStringLiteral("x");
    });
    write(bytes);
    DesktopStore store(root());
    const BrowserWorkspace &workspace = store.selected();
    EXPECT_EQ(workspace.id, QUuid::fromString(workspaceA));
    EXPECT_EQ(workspace.lastOpened,
              QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 250), Qt::UTC)); // 2001 + 700000000.25 s
    EXPECT_EQ(workspace.closedTabs.first().kind, QStringLiteral("something new"));
    EXPECT_EQ(store.settings().reportDays, 30);

    store.save();
    const QJsonObject top = readObject();
    EXPECT_FALSE(top.contains(QStringLiteral("unknown")));
    EXPECT_EQ(top.value(QStringLiteral("selectedWorkspace")), workspaceA);
    const QJsonObject written = firstWorkspace(top);
    EXPECT_FALSE(written.contains(QStringLiteral("future")));
    EXPECT_EQ(written.value(QStringLiteral("id")), workspaceA);
    EXPECT_DOUBLE_EQ(written.value(QStringLiteral("lastOpened")).toDouble(), 700000000.25);
    EXPECT_EQ(written.value(QStringLiteral("closedTabs")).toArray().first().toObject().keys(),
              (QStringList{QStringLiteral("id"), QStringLiteral("kind"), QStringLiteral("title")}));

    DesktopStore again(root());
    EXPECT_EQ(again.settings(), store.settings());
}

TEST(DesktopStoreNameTest, NameRule)
{
    const QString accented = QStringLiteral("e\u0301"); // one letter, two code points
    struct Case
    {
        QString name;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {QString(48, u'a'), QString(48, u'a')},
        {QString(49, u'a'), std::nullopt},
        {QStringLiteral("  ") + QString(48, u'a') + QStringLiteral("\n"), QString(48, u'a')},
        {accented.repeated(48), accented.repeated(48)},
        {QStringLiteral("\U0001F600").repeated(48), QStringLiteral("\U0001F600").repeated(48)},
        {QStringLiteral(" \t "), std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("My\tshop"), std::nullopt},
        {QStringLiteral("My\u200Bshop"), std::nullopt}, // a format character
        {QStringLiteral("Shop "), QStringLiteral("Shop")},
    };
    for (const Case &c : cases) {
        std::optional<QString> got;
        try {
            got = DesktopStore::validName(c.name);
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), Kind::invalidName);
            EXPECT_EQ(error.description(), QStringLiteral("Use a workspace name with 1–48 characters."));
        }
        EXPECT_EQ(got, c.expected) << c.name.toStdString();
    }
}

TEST_F(DesktopStoreTest, AddRenameAndReportPeriods)
{
    DesktopStore store(root());
    const BrowserWorkspace added = store.add(QStringLiteral("  Second  "));
    EXPECT_EQ(added.name, QStringLiteral("Second"));
    EXPECT_EQ(store.selected().id, added.id);
    EXPECT_EQ(readObject().value(QStringLiteral("selectedWorkspace")).toString(),
              added.id.toString(QUuid::WithoutBraces).toUpper());

    EXPECT_THROW(store.add(QStringLiteral(" ")), DesktopStoreError);
    EXPECT_EQ(store.settings().workspaces.size(), 2);

    store.rename(QStringLiteral("Renamed"));
    EXPECT_EQ(firstWorkspace(readObject()).value(QStringLiteral("name")), QStringLiteral("My business"));
    EXPECT_EQ(store.selected().name, QStringLiteral("Renamed"));
    EXPECT_EQ(
        readObject().value(QStringLiteral("workspaces")).toArray().last().toObject().value(QStringLiteral("name")),
        QStringLiteral("Renamed"));

    // A selection naming no workspace: nothing renamed, nothing written.
    store.settings().selectedWorkspace = QUuid::createUuid();
    const QByteArray before = read();
    store.rename(QStringLiteral("Nobody"));
    EXPECT_EQ(read(), before);
    for (const auto &workspace : store.settings().workspaces)
        EXPECT_NE(workspace.name, QStringLiteral("Nobody"));

    store.reportPeriods(7, 90);
    EXPECT_EQ(readObject().value(QStringLiteral("reportDays")), 7);
    EXPECT_EQ(readObject().value(QStringLiteral("decisionDays")), 90);
    for (const auto &[analytics, decisions] : {std::pair{14, 30}, std::pair{30, 60}}) {
        try {
            store.reportPeriods(analytics, decisions);
            ADD_FAILURE() << "accepted " << analytics << "/" << decisions;
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), Kind::invalidReportPeriods);
        }
        EXPECT_EQ(store.settings().reportDays, 7);
        EXPECT_EQ(store.settings().decisionDays, 90);
    }
}

TEST_F(DesktopStoreTest, FailedSaveKeepsTheChangeInMemory)
{
    DesktopStore store(root());
    ASSERT_TRUE(QDir(root()).removeRecursively()); // nowhere to write any more
    try {
        store.add(QStringLiteral("Second"));
        FAIL() << "saved";
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotWrite);
    }
    EXPECT_EQ(store.settings().workspaces.size(), 2);
    EXPECT_EQ(store.selected().name, QStringLiteral("Second"));

    QDir().mkpath(root());
    store.save();
    EXPECT_EQ(readObject().value(QStringLiteral("workspaces")).toArray().size(), 2);
}

TEST(DesktopStoreFullDiskTest, FailedSaveIsAnErrorAndTheFileStaysWhole)
{
    test::FullDisk disk;
    const QString file = disk.filePath(QStringLiteral("desktop.json"));
    {
        DesktopStore firstRun(disk.path());
    }
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    disk.fill();

    DesktopStore store(disk.path());
    try {
        store.rename(QStringLiteral("Renamed"));
        FAIL() << "saved on a full disk" << (disk.mounted() ? "" : " (stand-in calls)");
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotWrite);
        EXPECT_TRUE(error.description().contains(qt_error_string(ENOSPC))) << qPrintable(error.description());
    }
    EXPECT_EQ(store.selected().name, QStringLiteral("Renamed")) << "the change stays in memory";

    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), saved);
    EXPECT_EQ(DesktopStore(disk.path()).selected().name, DesktopStore::firstWorkspaceName())
        << "the next start opens it";
}
