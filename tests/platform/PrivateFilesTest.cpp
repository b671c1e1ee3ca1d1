/*
 * Checks file helpers that keep a user's data private: folders made with owner-only access, writes
 * that go to a temporary file and then take the target's place, and a sweep for temporary files
 * left by a write that was cut short. A fault hook, called at the steps of a write, lets the tests
 * make a chosen step fail or look at the folder half way. Links get most of the attention, since a
 * write may follow one to a file elsewhere.
 */
#include "platform/PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using Step = PrivateFiles::Step;

namespace {
constexpr int ownerOnlyFolder = 0700;
constexpr int ownerOnlyFile = 0600;

int unixPermissions(const QString &path)
{
    return int(std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}

// Gives an empty array when the file cannot be opened, so the callers compare with content that is
// not empty.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failed ASSERT leaves this helper but not the test that called it. The bytes are flushed when
// the file object closes at the end.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Fails one step of every write with ENOSPC while it lives.
struct FailingStep
{
    // The hook is static and outlives this constructor, so the step is captured by value. Setting
    // another hook meanwhile would replace this one.
    explicit FailingStep(Step failing)
    {
        PrivateFiles::setFault([failing](Step step) { return step == failing ? ENOSPC : 0; });
    }
    // Clearing in the destructor also covers a test that leaves early through a failed ASSERT;
    // otherwise the fault would reach the tests that follow.
    ~FailingStep() { PrivateFiles::setFault({}); }
};
} // namespace

TEST(PrivateFilesTest, NewFoldersArePrivateAndExistingOnesKeepTheirPermissions)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(u"shared"_s);
    // The owner's three bits and read and execute for others make 0705, a mode that differs from
    // the 0700 of new folders, so tightening it by mistake would show.
    ASSERT_TRUE(QDir().mkdir(existing, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                           | QFileDevice::ReadOther | QFileDevice::ExeOther));
    const QString nested = existing + u"/a/b"_s;

    QString error;
    ASSERT_TRUE(PrivateFiles::makeDirectory(nested, &error)) << qPrintable(error);
    EXPECT_EQ(unixPermissions(existing), 0705);
    EXPECT_EQ(unixPermissions(existing + u"/a"_s), ownerOnlyFolder);
    EXPECT_EQ(unixPermissions(nested), ownerOnlyFolder);
    EXPECT_TRUE(PrivateFiles::makeDirectory(nested)) << "an existing folder is fine";

    const QString file = dir.filePath(u"plain"_s);
    // The temporary QFile closes at the end of the statement and leaves an empty plain file, below
    // which no folder can be made.
    QFile(file).open(QIODevice::WriteOnly);
    EXPECT_FALSE(PrivateFiles::makeDirectory(file + u"/below"_s, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PrivateFilesTest, WriteReplacesContentAndTightensPermissions)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"desktop.json"_s);
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new content, so writing over it without cutting it off would leave a tail
    // behind "new".
    old.write("old content that is longer");
    old.close();
    // This is mode 0604. The result must be 0600, so the old file's permissions are not carried
    // over.
    ASSERT_TRUE(old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));

    ASSERT_TRUE(PrivateFiles::writeAtomically(path, "new"));
    QFile reread(path);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("new"));
    EXPECT_EQ(unixPermissions(path), ownerOnlyFile);

    QString error;
    // The write does not create a missing parent folder; makeDirectory has to come first.
    EXPECT_FALSE(PrivateFiles::writeAtomically(dir.filePath(u"missing/x.json"_s), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(PrivateFilesTest, AFailedStepLeavesTheOldFileAndNothingElse)
{
    // Each step gets a folder of its own, so a leftover from one cannot be mistaken for that of
    // another.
    for (const Step step : {Step::create, Step::write, Step::sync, Step::close, Step::replace}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"desktop.json"_s);
        put(path, "old");
        QString error;
        {
            // The block lifts the fault before the checks, and the error text must carry the
            // system's message for ENOSPC.
            FailingStep failing(step);
            EXPECT_FALSE(PrivateFiles::writeAtomically(path, "new content", &error)) << int(step);
        }
        EXPECT_TRUE(error.contains(qt_error_string(ENOSPC))) << qPrintable(error);
        EXPECT_EQ(contentOf(path), QByteArray("old")) << int(step);
        // Hidden and System are asked for so that a dot file or an odd entry would be seen as
        // well.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{u"desktop.json"_s})
            << "no temporary file is left behind, step " << int(step);
    }
}

// A settings file the user keeps elsewhere, linked into the data folder.
struct LinkedFile
{
    LinkedFile()
    {
        put(target, "old");
        EXPECT_TRUE(QFile::link(target, link));
    }
    // Members are initialised in this order, before the constructor's body: both folders must
    // exist before the two paths are built from them. The tests also unpack the members by
    // position, so moving one changes what their names refer to.
    QTemporaryDir data;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(u"kept.json"_s);
    const QString link = data.filePath(u"desktop.json"_s);
};

TEST(PrivateFilesTest, LinksAreFollowedButALinkToNothingIsRefused)
{
    LinkedFile linked;
    const auto &[data, elsewhere, target, link] = linked;
    ASSERT_TRUE(PrivateFiles::writeAtomically(link, "new"));
    // The new bytes arrive at the target and the link stays a link: the replacement happens at the
    // far end, not at the link's own name.
    EXPECT_EQ(contentOf(target), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    const QString missing = elsewhere.filePath(u"missing.json"_s);
    const QString dangling = data.filePath(u"defaults.json"_s);
    ASSERT_TRUE(QFile::link(missing, dangling));
    QString error;
    EXPECT_FALSE(PrivateFiles::writeAtomically(dangling, "x", &error));
    EXPECT_FALSE(error.isEmpty());
    // QFileInfo::exists follows links, so the missing target is asked for by its own path.
    EXPECT_FALSE(QFileInfo::exists(missing)) << "nothing is written where the link points";
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
}

// The write puts a new file in the target's place: a link to a pipe or a device would
// make it a plain file, a link to another user's file would take that file over.
TEST(PrivateFilesTest, AFollowedLinkMustLeadToAFileOfTheUsersOwn)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(u"pipe"_s);
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString theirs = dir.filePath(u"theirs.json"_s);
    put(theirs, "theirs");
    // Only root can give a file to another user.
    const bool foreign = ::geteuid() == 0 && ::chown(QFile::encodeName(theirs).constData(), 65534, 65534) == 0;
    // Without root the list holds just the pipe, and the other user's file is not tried.
    for (const QString &target : foreign ? QStringList{pipe, theirs} : QStringList{pipe}) {
        const QString link = dir.filePath(u"defaults.json"_s);
        // Removes the link itself, not its target; QFile::link fails when the name is already
        // taken.
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
        QString error;
        EXPECT_FALSE(PrivateFiles::writeAtomically(link, "new", &error)) << target.toStdString();
        // The message names the file the link leads to, which is the one that was refused.
        EXPECT_TRUE(error.contains(target)) << error.toStdString();
        EXPECT_TRUE(QFileInfo(link).isSymLink());
    }
    // lstat reads the type without opening the pipe; an open for reading would wait for a writer.
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(pipe).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "still a pipe";
    EXPECT_EQ(contentOf(theirs), QByteArray("theirs"));
    // Replacing the link leaves both alone.
    EXPECT_TRUE(
        PrivateFiles::writeAtomically(dir.filePath(u"defaults.json"_s), "new", nullptr, PrivateFiles::Links::replace));
    // With Links::replace the link itself gives way to a plain file, so its target no longer
    // matters.
    EXPECT_EQ(contentOf(dir.filePath(u"defaults.json"_s)), QByteArray("new"));
}

TEST(PrivateFilesTest, OnlyLeftoversOfOurOwnWritesAreRemoved)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"defaults.json"_s);
    put(target, "{}");
    // A leftover is the target's full name, then .kivo-tmp-, then exactly six letters or digits.
    // Among the names to keep, a1B2c3d has seven characters, a-B2c3 has a hyphen, and other.json
    // belongs to a different target.
    const QStringList leftovers{u"defaults.json.kivo-tmp-a1B2c3"_s, u"defaults.json.kivo-tmp-ZZZZZZ"_s};
    // The user's own copies, whatever their shape, and names near ours.
    const QStringList kept{u"defaults.json.broken-20260101T000000Z"_s,
                           u"defaults.json.before"_s,
                           u"defaults.json.backup"_s,
                           u"defaults.json.orig01"_s,
                           u"defaults.json.kivo-tmp-a1B2c3d"_s,
                           u"other.json.kivo-tmp-a1B2c3"_s,
                           u"defaults.json.kivo-tmp-a-B2c3"_s};
    for (const QString &name : leftovers + kept)
        put(dir.filePath(name), "half");
    // A link of that shape is not a file a write of ours left; what it points to neither.
    put(dir.filePath(u"elsewhere"_s), "theirs");
    ASSERT_TRUE(QFile::link(dir.filePath(u"elsewhere"_s), dir.filePath(u"defaults.json.kivo-tmp-L1nk00"_s)));

    PrivateFiles::removeLeftovers(target);

    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(name))) << name.toStdString();
    // A link counts as present even if its target were gone, so either check is enough for a name
    // to have survived.
    for (const QString &name : kept + QStringList{u"defaults.json"_s, u"defaults.json.kivo-tmp-L1nk00"_s})
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isSymLink() || QFileInfo::exists(dir.filePath(name)))
            << name.toStdString();
    EXPECT_EQ(contentOf(dir.filePath(u"elsewhere"_s)), "theirs");
}

// The sweep finds what a write leaves when the process dies half way, beside the file a
// followed link points to.
TEST(PrivateFilesTest, TheSweepFindsWhatAWriteThroughALinkLeaves)
{
    LinkedFile linked;
    const auto &[data, elsewhere, target, link] = linked;
    // The temporary file as the write makes it, seen while it is being written.
    QStringList temporary;
    QStringList besideTheLink;
    // Here the hook only observes: it returns 0, so the write goes on. By the write step the
    // temporary file already exists, and the listing catches its name before the replace step
    // takes it away.
    PrivateFiles::setFault([&](Step step) {
        if (step == Step::write) {
            temporary = QDir(elsewhere.path()).entryList(QDir::Files);
            besideTheLink = QDir(data.path()).entryList(QDir::Files | QDir::System);
        }
        return 0;
    });
    ASSERT_TRUE(PrivateFiles::writeAtomically(link, "new"));
    PrivateFiles::setFault({});
    // The old target is still in place during the write, so it has to be taken out to leave the
    // temporary name alone.
    temporary.removeAll(u"kept.json"_s);
    ASSERT_EQ(temporary.size(), 1) << "beside the target";
    EXPECT_EQ(besideTheLink, QStringList{u"desktop.json"_s});
    EXPECT_TRUE(temporary.first().startsWith(u"kept.json.kivo-tmp-"_s)) << temporary.first().toStdString();

    // Left as a crash would leave it.
    put(elsewhere.filePath(temporary.first()), "half");
    // The sweep is given the link, not the target, so it must follow the link to find the file
    // beside kept.json. Reusing the name seen during the write ties the sweep's pattern to the
    // names that writes really make.
    PrivateFiles::removeLeftovers(link);
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{u"kept.json"_s});
    EXPECT_EQ(contentOf(target), QByteArray("new"));
}
