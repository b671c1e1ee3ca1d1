/*
 * Runs DesktopStore against real files in temporary folders: opening, repairing, editing and
 * saving the settings. The constructor reads desktop.json or creates it, so a test plants its file
 * first and opens the store afterwards. Tests then compare the settings in memory with the file,
 * because the two may differ until a save. Failures arrive as a DesktopStoreError with a kind,
 * thrown by the call itself, except in background saves, which hand it to the failure handler
 * later.
 */
#include "workspaces/DesktopStore.h"
#include "platform/PrivateFiles.h"
#include "support/FullDisk.h"
#include "support/WaitUntil.h"
#include "workspaces/DesktopStoreError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>

#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using Kind = DesktopStoreError::Kind;

namespace {

// Upper case, the form in which the store writes ids, so these can be compared directly with what
// is read back. workspaceB is in no file that fileWith builds, which makes it a selection that
// names nothing.
const QString workspaceA = u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s;
const QString workspaceB = u"0B2A3D4E-1111-4222-8333-944455556666"_s;
const QString tabA = u"11111111-2222-4333-8444-555555555555"_s;

// Builds settings the store accepts and lets `change` edit them before they become bytes. A
// refused case thus differs from a good file only in what its `change` did.
QByteArray fileWith(const std::function<void(QJsonObject &)> &change = {})
{
    QJsonObject tab{
        {u"id"_s, tabA}, {u"title"_s, u"Ads"_s}, {u"kind"_s, u"web"_s}, {u"url"_s, u"https://a.example/x"_s}};
    QJsonObject workspace{{u"id"_s, workspaceA}, {u"name"_s, u"Shop"_s}, {u"tabs"_s, QJsonArray{tab}}};
    QJsonObject top{{u"version"_s, 1},
                    {u"workspaces"_s, QJsonArray{workspace}},
                    {u"selectedWorkspace"_s, workspaceA},
                    {u"lastPelorinURL"_s, u"https://kivo.localhost/dashboard"_s},
                    {u"lastSection"_s, u"Workspaces"_s}};
    if (change)
        change(top);
    return QJsonDocument(top).toJson();
}

// Returns a copy, as Qt's JSON values do; an edit reaches the file only through setFirstWorkspace.
// The list must not be empty.
QJsonObject firstWorkspace(const QJsonObject &top)
{
    return top.value(u"workspaces"_s).toArray().first().toObject();
}

// The array is a copy too, so it has to be put back under its key or the edit would be lost.
void setFirstWorkspace(QJsonObject &top, const QJsonObject &workspace)
{
    QJsonArray list = top.value(u"workspaces"_s).toArray();
    list[0] = workspace;
    top[u"workspaces"_s] = list;
}

class DesktopStoreTest : public ::testing::Test
{
protected:
    // A folder inside the temporary one that doesn't exist at first, so a test can leave it to the
    // store, create it or put something else in its place.
    QString root() const { return dir.filePath(u"data"_s); }
    QString file() const { return root() + u"/desktop.json"_s; }

    // A failed ASSERT here leaves only this helper, not the test that called it. The file is
    // closed on return, so the bytes are on disk before a store opens it.
    void write(const QByteArray &bytes)
    {
        QDir().mkpath(root());
        QFile out(file());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    // A file that can't be opened gives the same empty result as an empty one.
    QByteArray read() const
    {
        QFile in(file());
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    QJsonObject readObject() const { return QJsonDocument::fromJson(read()).object(); }

    // Google Test builds a new fixture for each test, so each starts with an empty folder, which
    // is removed at the end.
    QTemporaryDir dir;
};

} // namespace

TEST_F(DesktopStoreTest, FirstRunWritesOneWorkspaceOwnerOnly)
{
    // Neither a nor b exists yet, so the store has to create the parents as well.
    const QString nested = dir.filePath(u"a/b/data"_s);
    DesktopStore store(nested);

    // Each hex digit of the mask is one group: owner, current user, group and others. Qt reports
    // the current user's rights beside the owner's, so both are expected; no bits for group and
    // others means mode 0700 here and 0600 for the file.
    EXPECT_EQ(QFileInfo(nested).permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                            | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                            | QFileDevice::WriteUser | QFileDevice::ExeUser);
    const QString path = nested + u"/desktop.json"_s;
    EXPECT_EQ(store.file(), path);
    EXPECT_EQ(QFileInfo(path).permissions() & 0x7777,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.contains("\n    \"")) << "indented";
    // Starts at -1 so that the first key may be found at any position. A missing key also gives
    // -1, which is never greater than `previous`, so it fails as well.
    qsizetype previous = -1;
    for (const char *key :
         {"\"lastPelorinURL\"", "\"lastSection\"", "\"selectedWorkspace\"", "\"version\"", "\"workspaces\""}) {
        EXPECT_GT(bytes.indexOf(key), previous) << key << " in sorted order";
        previous = bytes.indexOf(key);
    }
    const QJsonObject top = QJsonDocument::fromJson(bytes).object();
    EXPECT_EQ(top.keys(), (QStringList{u"lastPelorinURL"_s, u"lastSection"_s, u"selectedWorkspace"_s, u"version"_s,
                                       u"workspaces"_s}));
    EXPECT_EQ(top.value(u"version"_s), 1);
    EXPECT_EQ(top.value(u"lastSection"_s), u"Workspaces"_s);
    EXPECT_EQ(top.value(u"lastPelorinURL"_s), u"https://kivo.localhost/dashboard"_s);
    const QJsonObject workspace = firstWorkspace(top);
    // Fields without a value are left out rather than written as null or as an empty list: a new
    // workspace has no "tabs" key.
    EXPECT_EQ(workspace.keys(), (QStringList{u"id"_s, u"name"_s}));
    EXPECT_EQ(workspace.value(u"name"_s), u"My business"_s);
    const QString id = workspace.value(u"id"_s).toString();
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(top.value(u"selectedWorkspace"_s).toString(), id);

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
    // The kind depends on how far reading gets. Well-formed values that break a rule, such as
    // version 2 or a repeated id, are corruptFile; a missing key, a wrong type or broken JSON is
    // cannotDecode. Hence the number 2 and the text "1" as version give different kinds.
    const Case cases[] = {
        {"version 2", fileWith([](QJsonObject &top) { top[u"version"_s] = 2; }), Kind::corruptFile},
        {"no workspaces", fileWith([](QJsonObject &top) { top[u"workspaces"_s] = QJsonArray(); }), Kind::corruptFile},
        {"repeated id", fileWith([](QJsonObject &top) {
             // Appends a copy of the first workspace, so two entries carry the same id.
             QJsonArray list = top.value(u"workspaces"_s).toArray();
             list.append(list.first());
             top[u"workspaces"_s] = list;
         }),
         Kind::corruptFile},
        {"no lastSection", fileWith([](QJsonObject &top) { top.remove(u"lastSection"_s); }), Kind::cannotDecode},
        {"null lastPelorinURL", fileWith([](QJsonObject &top) { top[u"lastPelorinURL"_s] = QJsonValue(); }),
         Kind::cannotDecode},
        {"selection not a UUID", fileWith([](QJsonObject &top) { top[u"selectedWorkspace"_s] = u"first"_s; }),
         Kind::cannotDecode},
        {"braces around a UUID",
         fileWith([](QJsonObject &top) { top[u"selectedWorkspace"_s] = u'{' + workspaceA + u'}'; }),
         Kind::cannotDecode},
        {"version as text", fileWith([](QJsonObject &top) { top[u"version"_s] = u"1"_s; }), Kind::cannotDecode},
        {"version 1.5", fileWith([](QJsonObject &top) { top[u"version"_s] = 1.5; }), Kind::cannotDecode},
        {"tab without kind", fileWith([](QJsonObject &top) {
             QJsonObject workspace = firstWorkspace(top);
             QJsonObject tab = workspace.value(u"tabs"_s).toArray().first().toObject();
             tab.remove(u"kind"_s);
             workspace[u"tabs"_s] = QJsonArray{tab};
             setFirstWorkspace(top, workspace);
         }),
         Kind::cannotDecode},
        {"optional of the wrong type", fileWith([](QJsonObject &top) {
             QJsonObject workspace = firstWorkspace(top);
             workspace[u"lastOpened"_s] = u"yesterday"_s;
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
            // Unlike FAIL, this doesn't return, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": opened";
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), c.kind) << c.name;
            // Named in full, so the user can find it and move it aside.
            EXPECT_TRUE(error.description().startsWith(u"The file “%1” couldn’t "_s.arg(file())))
                << error.description().toStdString();
        }
        // Compared byte for byte: even a rewrite with the same meaning would change a file the
        // user may want to rescue.
        EXPECT_EQ(read(), c.bytes) << c.name;
    }
}

TEST_F(DesktopStoreTest, DecodingErrorNamesTheKey)
{
    write(fileWith([](QJsonObject &top) { top.remove(u"lastSection"_s); }));
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        EXPECT_TRUE(error.description().contains(u"lastSection"_s)) << error.description().toStdString();
    }
}

TEST_F(DesktopStoreTest, UnreadableFileIsAnError)
{
    QDir().mkpath(file()); // a folder where the file should be
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        // Something is there but can't be read, which must not be taken for a first run or for
        // broken JSON.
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
        // An ASSERT inside one of these functions returns from that function only; the test goes
        // on and then fails at the store.
        std::function<void(const QString &)> plant;
        const char *reason;
    };
    // Opening a pipe for reading normally waits for a writer, and /dev/zero never ends, so either
    // could hang a plain open and read. The link row shows that the check looks at the link's
    // target.
    const Case cases[] = {
        {"a pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); },
         "not a regular file"},
        {"a link to a device", [](const QString &path) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); },
         "not a regular file"},
        {"a file of 16 MB and a byte",
         [](const QString &path) {
             QFile big(path);
             ASSERT_TRUE(big.open(QIODevice::WriteOnly));
             // Sets the length without writing the content: 16777217 bytes, one more than 16 MB.
             ASSERT_TRUE(big.resize(16 * 1024 * 1024 + 1));
         },
         "larger than 16 MB"},
    };
    for (const Case &refused : cases) {
        // Clears what the previous row planted. In the first round the folder doesn't exist, which
        // removeRecursively also counts as success.
        ASSERT_TRUE(QDir(root()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(root()));
        refused.plant(file());
        try {
            DesktopStore store(root());
            FAIL() << refused.name << ": opened";
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), Kind::cannotRead) << refused.name;
            EXPECT_TRUE(error.description().startsWith(u"The file “%1” couldn’t be opened: "_s.arg(file())))
                << refused.name;
            EXPECT_TRUE(error.description().contains(QLatin1String(refused.reason)))
                << error.description().toStdString();
        }
        // QDir::System is needed for the pipe to be listed at all. The exact list also shows that
        // no extra file was left beside it.
        EXPECT_EQ(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                  QStringList{u"desktop.json"_s})
            << refused.name << ": left as it was";
    }
}

TEST_F(DesktopStoreTest, LinkToNothingIsAnErrorNotAFirstRun)
{
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(u"desktop.json"_s);
    ASSERT_TRUE(QDir().mkpath(root()));
    // Checks that follow links report this path as missing, which looks just like a first run;
    // writing the defaults then could create the file at the link's target.
    ASSERT_TRUE(QFile::link(outside, file()));
    try {
        DesktopStore store(root());
        FAIL() << "opened";
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotRead);
        EXPECT_TRUE(error.description().contains(file())) << error.description().toStdString();
    }
    // exists() follows links and looks for the target, while isSymLink() below looks at the link
    // itself.
    EXPECT_FALSE(QFileInfo::exists(outside)) << "nothing is written outside the data folder";
    EXPECT_TRUE(QFileInfo(file()).isSymLink());
}

TEST_F(DesktopStoreTest, DataFolderThatIsAFileIsAnError)
{
    // A plain file takes the folder's name, so the folder can't be created.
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
        // This id names no workspace in the file, and the address below is outside the dashboard.
        // Neither stops the store from opening: the first workspace and the default address take
        // their place.
        top[u"selectedWorkspace"_s] = workspaceB;
        top[u"lastPelorinURL"_s] = u"https://kivo.localhost/settings"_s;
    });
    write(bytes);
    DesktopStore store(root());
    EXPECT_EQ(store.settings().selectedWorkspace, QUuid::fromString(workspaceA));
    EXPECT_EQ(store.selected().id, QUuid::fromString(workspaceA));
    EXPECT_EQ(store.settings().lastPelorinURL, u"https://kivo.localhost/dashboard"_s);
    // Opening alone writes nothing; the repaired values reach the file with the save below.
    EXPECT_EQ(read(), bytes);

    store.save();
    EXPECT_EQ(readObject().value(u"selectedWorkspace"_s), workspaceA);
    EXPECT_EQ(readObject().value(u"lastPelorinURL"_s), u"https://kivo.localhost/dashboard"_s);
}

TEST_F(DesktopStoreTest, RemembersOnlyDashboardAddressesOfTheOrigin)
{
    const QString dashboard = u"https://kivo.localhost/dashboard"_s;
    struct Case
    {
        QString stored;
        QString expected;
    };
    // An address is kept, with its query and fragment, when it has the store's origin and a
    // dashboard path; otherwise the plain dashboard address replaces it. The null QString is
    // written as an empty JSON string, so it is repaired, whereas a JSON null is refused.
    const Case cases[] = {
        {u"https://kivo.localhost/dashboard/ads?brand=1#top"_s, u"https://kivo.localhost/dashboard/ads?brand=1#top"_s},
        {u"https://kivo.localhost/settings"_s, dashboard},
        {u"https://other.example/dashboard"_s, dashboard},
        {u"not an address"_s, dashboard},
        {QString(), dashboard},
    };
    for (const Case &c : cases) {
        write(fileWith([&](QJsonObject &top) { top[u"lastPelorinURL"_s] = c.stored; }));
        DesktopStore store(root());
        EXPECT_EQ(store.settings().lastPelorinURL, c.expected) << c.stored.toStdString();
    }
}

TEST_F(DesktopStoreTest, RoundTripsEveryFieldAndDropsUnknownKeys)
{
    const QString lowerA = workspaceA.toLower();
    const QByteArray bytes = fileWith([&](QJsonObject &top) {
        QJsonObject workspace = firstWorkspace(top);
        // Lower-case ids are accepted on reading and come back in upper case after the save.
        workspace[u"id"_s] = lowerA;
        workspace[u"lastOpened"_s] = 700000000.25;
        workspace[u"selectedTab"_s] = tabA;
        workspace[u"pelorinBrandID"_s] = u"brand-7"_s;
        workspace[u"identityLabel"_s] = u"Ana"_s;
        // This closed tab has no url and a kind the store doesn't know; both must survive reading
        // and writing.
        workspace[u"closedTabs"_s] = QJsonArray{QJsonObject{{u"id"_s, u"AAAAAAAA-2222-4333-8444-555555555555"_s},
                                                            {u"title"_s, u"Old"_s},
                                                            {u"kind"_s, u"something new"_s}}};
        workspace[u"future"_s] = true;
        setFirstWorkspace(top, workspace);
        top[u"selectedWorkspace"_s] = lowerA;
        top[u"reportDays"_s] = 30;
        top[u"decisionDays"_s] = 90;
        top[u"selectedBrandID"_s] = u"brand-7"_s;
        top[u"unknown"_s] = u"x"_s;
    });
    write(bytes);
    DesktopStore store(root());
    const BrowserWorkspace &workspace = store.selected();
    EXPECT_EQ(workspace.id, QUuid::fromString(workspaceA));
    // 700000000 s are 8101 whole days, which lead from 1 January 2001 to 8 March 2023, and 73600
    // s, which are 20:26:40. The .25 becomes 250 ms.
    EXPECT_EQ(workspace.lastOpened,
              QDateTime(QDate(2023, 3, 8), QTime(20, 26, 40, 250), Qt::UTC)); // 2001 + 700000000.25 s
    // An unknown kind is kept as text rather than refused, while unknown keys are dropped on
    // saving.
    EXPECT_EQ(workspace.closedTabs.first().kind, u"something new"_s);
    EXPECT_EQ(store.settings().reportDays, 30);

    store.save();
    const QJsonObject top = readObject();
    EXPECT_FALSE(top.contains(u"unknown"_s));
    EXPECT_EQ(top.value(u"selectedWorkspace"_s), workspaceA);
    const QJsonObject written = firstWorkspace(top);
    EXPECT_FALSE(written.contains(u"future"_s));
    EXPECT_EQ(written.value(u"id"_s), workspaceA);
    EXPECT_DOUBLE_EQ(written.value(u"lastOpened"_s).toDouble(), 700000000.25);
    // The missing url stays missing; it isn't written as an empty value.
    EXPECT_EQ(written.value(u"closedTabs"_s).toArray().first().toObject().keys(),
              (QStringList{u"id"_s, u"kind"_s, u"title"_s}));

    // Compares all settings at once, so a field that the checks above don't name can't get lost
    // unseen.
    DesktopStore again(root());
    EXPECT_EQ(again.settings(), store.settings());
}

TEST(DesktopStoreNameTest, NameRule)
{
    const QString accented = u"e\u0301"_s; // one letter, two code points
    struct Case
    {
        QString name;
        std::optional<QString> expected;
    };
    // Length is counted in letters as a reader sees them, after trimming: 48 accented letters, or
    // 48 emoji, are 96 UTF-16 units each and still fit. A tab at the edge is trimmed away, but one
    // inside the name is refused.
    const Case cases[] = {
        {QString(48, u'a'), QString(48, u'a')},
        {QString(49, u'a'), std::nullopt},
        {u"  "_s + QString(48, u'a') + u"\n"_s, QString(48, u'a')},
        {accented.repeated(48), accented.repeated(48)},
        {u"\U0001F600"_s.repeated(48), u"\U0001F600"_s.repeated(48)},
        {u" \t "_s, std::nullopt},
        {QString(), std::nullopt},
        {u"My\tshop"_s, std::nullopt},
        {u"My\u200Bshop"_s, std::nullopt}, // a format character
        {u"Shop "_s, u"Shop"_s},
    };
    for (const Case &c : cases) {
        // Stays empty when validName throws, so one comparison below covers both accepted and
        // refused names.
        std::optional<QString> got;
        try {
            got = DesktopStore::validName(c.name);
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), Kind::invalidName);
            EXPECT_EQ(error.description(), u"Use a workspace name with 1–48 characters."_s);
        }
        EXPECT_EQ(got, c.expected) << c.name.toStdString();
    }
}

TEST_F(DesktopStoreTest, AddRenameAndReportPeriods)
{
    DesktopStore store(root());
    // add trims the name, selects the new workspace and saves, all in one call.
    const BrowserWorkspace added = store.add(u"  Second  "_s);
    EXPECT_EQ(added.name, u"Second"_s);
    EXPECT_EQ(store.selected().id, added.id);
    EXPECT_EQ(readObject().value(u"selectedWorkspace"_s).toString(), added.id.toString(QUuid::WithoutBraces).toUpper());

    // The name is checked before anything changes, so the count below is still 2.
    EXPECT_THROW(store.add(u" "_s), DesktopStoreError);
    EXPECT_EQ(store.settings().workspaces.size(), 2);

    store.rename(u"Renamed"_s);
    // rename acts on the selected workspace, here the second, so the first one keeps its name.
    EXPECT_EQ(firstWorkspace(readObject()).value(u"name"_s), u"My business"_s);
    EXPECT_EQ(store.selected().name, u"Renamed"_s);
    EXPECT_EQ(readObject().value(u"workspaces"_s).toArray().last().toObject().value(u"name"_s), u"Renamed"_s);

    // A selection naming no workspace: nothing renamed, nothing written.
    store.settings().selectedWorkspace = QUuid::createUuid();
    const QByteArray before = read();
    store.rename(u"Nobody"_s);
    EXPECT_EQ(read(), before);
    // The unchanged file doesn't prove that memory is unchanged, so the names are checked there
    // too.
    for (const auto &workspace : store.settings().workspaces)
        EXPECT_NE(workspace.name, u"Nobody"_s);

    store.reportPeriods(7, 90);
    EXPECT_EQ(readObject().value(u"reportDays"_s), 7);
    EXPECT_EQ(readObject().value(u"decisionDays"_s), 90);
    for (const auto &[analytics, decisions] : {std::pair{14, 30}, std::pair{30, 60}}) {
        try {
            store.reportPeriods(analytics, decisions);
            ADD_FAILURE() << "accepted " << analytics << "/" << decisions;
        } catch (const DesktopStoreError &error) {
            EXPECT_EQ(error.kind(), Kind::invalidReportPeriods);
        }
        // A refused pair is refused whole: neither value is taken over, and 7 and 90 from the
        // accepted call remain.
        EXPECT_EQ(store.settings().reportDays, 7);
        EXPECT_EQ(store.settings().decisionDays, 90);
    }
}

TEST_F(DesktopStoreTest, FailedSaveKeepsTheChangeInMemory)
{
    DesktopStore store(root());
    ASSERT_TRUE(QDir(root()).removeRecursively()); // nowhere to write any more
    try {
        // The change is made first and the save fails afterwards. A caller who gets this error
        // must not call add again, which would add another workspace; save() is enough to try
        // again.
        store.add(u"Second"_s);
        FAIL() << "saved";
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotWrite);
    }
    EXPECT_EQ(store.settings().workspaces.size(), 2);
    EXPECT_EQ(store.selected().name, u"Second"_s);

    // Saving doesn't bring the folder back, so the test has to.
    QDir().mkpath(root());
    store.save();
    EXPECT_EQ(readObject().value(u"workspaces"_s).toArray().size(), 2);
}

// A background save leaves the caller before the disk is written; its writes land in
// order, a sync save does not overtake one under way, and a failure comes back on the
// caller's thread, after which the next save writes again.
TEST_F(DesktopStoreTest, BackgroundSavesLandInOrderAndReportTheirFailure)
{
    DesktopStore store(root());
    std::optional<DesktopStoreError> failure;
    store.setFailureHandler([&failure](const DesktopStoreError &error) { failure = error; });
    // Starts with no permits, so a write stops at its sync step until the test releases some. The
    // 5 second limit keeps a failing test from hanging, and returning 0 lets the step go ahead.
    QSemaphore gate;
    PrivateFiles::setFault([&gate](PrivateFiles::Step step) {
        if (step == PrivateFiles::Step::sync)
            gate.tryAcquire(1, 5000);
        return 0;
    });
    store.settings().reportDays = 30;
    store.saveInBackground();
    EXPECT_NE(readObject().value(u"reportDays"_s), 30) << "the caller waited for the disk";
    store.settings().reportDays = 1;
    store.saveInBackground();
    // Must come before flush, which waits for the writes on this same thread; in the other order
    // each blocked step would have to run out its time limit.
    gate.release(4);
    store.flush();
    // The later value, 1, must be the one left on disk; if the writes swapped places it would be
    // 30.
    EXPECT_EQ(readObject().value(u"reportDays"_s), 1);

    // A sync save waits for the background one before it.
    store.settings().reportDays = 7;
    store.saveInBackground();
    // Set after the background save was requested. If that write landed after the sync one, the 90
    // could be missing from the file.
    store.settings().decisionDays = 90;
    gate.release(4);
    store.save();
    EXPECT_EQ(readObject().value(u"reportDays"_s), 7);
    EXPECT_EQ(readObject().value(u"decisionDays"_s), 90);
    // The function refers to the local `gate`, so it must be removed before the test ends.
    PrivateFiles::setFault({});

    ASSERT_TRUE(QDir(root()).removeRecursively());
    store.settings().reportDays = 30;
    store.saveInBackground();
    store.flush();
    // flush waits for the write but doesn't deliver its failure. The handler runs once this
    // thread's event loop does, which waitUntil gives it a chance to do.
    EXPECT_FALSE(failure) << "reported before the caller's loop ran";
    ASSERT_TRUE(test::waitUntil([&failure] { return failure.has_value(); }));
    EXPECT_EQ(failure->kind(), Kind::cannotWrite);
    // Nothing in the settings has changed since the failed save, yet the next one must still write
    // them: a failed write doesn't count as saved.
    QDir().mkpath(root());
    store.saveInBackground();
    store.flush();
    EXPECT_EQ(readObject().value(u"reportDays"_s), 30);
}

TEST(DesktopStoreFullDiskTest, FailedSaveIsAnErrorAndTheFileStaysWhole)
{
    test::FullDisk disk;
    const QString file = disk.filePath(u"desktop.json"_s);
    {
        // The inner block ends this store once the first file is written, so the file exists
        // before the disk is filled.
        DesktopStore firstRun(disk.path());
    }
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray saved = before.readAll();
    before.close();
    disk.fill();

    // Opening works on a full disk because an existing file is only read.
    DesktopStore store(disk.path());
    try {
        store.rename(u"Renamed"_s);
        FAIL() << "saved on a full disk" << (disk.mounted() ? "" : " (stand-in calls)");
    } catch (const DesktopStoreError &error) {
        EXPECT_EQ(error.kind(), Kind::cannotWrite);
        // The system's own text for a full disk must appear in the message, so the user learns the
        // cause.
        EXPECT_TRUE(error.description().contains(qt_error_string(ENOSPC))) << qPrintable(error.description());
    }
    EXPECT_EQ(store.selected().name, u"Renamed"_s) << "the change stays in memory";

    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    // The old content must be complete: a save that emptied the file before writing would have
    // lost it here.
    EXPECT_EQ(after.readAll(), saved);
    EXPECT_EQ(DesktopStore(disk.path()).selected().name, DesktopStore::firstWorkspaceName())
        << "the next start opens it";
}
