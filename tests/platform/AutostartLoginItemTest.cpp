/*
 * Checks the login item that is kept as a desktop entry in the autostart folder: its text, the
 * status read back from it, and what registering does to whatever is already in its place. The
 * status follows the file: notRegistered unless the entry starts this program, requiresApproval
 * when such an entry has been switched off, and enabled otherwise. LaunchAtLogin combines the item
 * with the wish stored in Preferences, and must leave an entry the user switched off untouched in
 * both directions.
 */
#include "platform/AutostartLoginItem.h"

#include "platform/DesktopStartup.h"
#include "platform/LaunchAtLogin.h"
#include "support/MemoryDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {
int modeOf(const QString &path)
{
    // Follows a link, so for a link it gives the permissions of the target.
    return int(std::filesystem::status(path.toStdString()).permissions() & std::filesystem::perms::mask);
}

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // A failed ASSERT leaves just this helper; the calling test runs on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The file's identity: a rewrite through a temporary file gives a new one.
std::uintmax_t inodeOf(const QString &path)
{
    struct stat info = {};
    // lstat looks at a link itself, not at its target. 0 stands for an entry that is not there.
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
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
    // A percent sign is doubled because a single one starts a field code in Exec. Quoting leaves a
    // newline alone, so it just gets the string escape and ends up as \n with one backslash.
    for (const auto &c : cases)
        EXPECT_EQ(AutostartLoginItem::execLine(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}

TEST(AutostartLoginItemTest, RegisterWritesAPrivateEntryAndUnregisterRemovesIt)
{
    QTemporaryDir dir;
    // Neither config nor autostart exists yet, so registering has to make both folders.
    const QString entry = dir.filePath(u"config/autostart/com.pelorin.desktop.desktop"_s);
    const QString program = u"/opt/Kivo Ads/$bin/kivo-ads"_s;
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
    // The four backslashes of this literal are two in the file: quoting turns $ into \$, and the
    // string escape then doubles the backslash.
    EXPECT_TRUE(content.contains("\nExec=\"/opt/Kivo Ads/\\\\$bin/kivo-ads\"\n")) << content.constData();
    file.close();

    EXPECT_TRUE(item.registerItem()) << "registering again keeps the entry";
    ASSERT_TRUE(item.unregisterItem());
    EXPECT_FALSE(QFileInfo::exists(entry));
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    EXPECT_TRUE(item.unregisterItem()) << "nothing to remove is no failure";
}

TEST(AutostartLoginItemTest, EntryThatDoesNotStartThisProgramIsNotEnabled)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(u"com.pelorin.desktop.desktop"_s);
    const QString program = u"/usr/bin/kivo-ads"_s;
    const QByteArray ours = "Exec=\"/usr/bin/kivo-ads\"\n";
    const struct
    {
        QByteArray content;
        LoginItem::Status status;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\n" + ours, LoginItem::Status::enabled},
        {"[Desktop Entry]\nExec=\"/old/place/kivo-ads\"\n", LoginItem::Status::notRegistered},
        {"[Desktop Entry]\n" + ours + "Hidden=true\n", LoginItem::Status::requiresApproval},
        {"[Desktop Entry]\n" + ours + "Hidden=false\n", LoginItem::Status::enabled},
        {"[Desktop Entry]\n" + ours + "X-GNOME-Autostart-enabled=false\n", LoginItem::Status::requiresApproval},
        {"[Desktop Entry]\n" + ours + "X-GNOME-Autostart-enabled=true\n", LoginItem::Status::enabled},
        {"[Desktop Action x]\n" + ours, LoginItem::Status::notRegistered},
    };
    // A right Exec counts only in the [Desktop Entry] group; the last row has it under an action.
    // Hidden=true and X-GNOME-Autostart-enabled=false switch the entry off, while the opposite
    // values change nothing.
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
    // A plain file takes the folder's name, so making the folder fails whatever rights the test
    // runs with.
    QFile blocker(dir.filePath(u"autostart"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    AutostartLoginItem item(dir.filePath(u"autostart/com.pelorin.desktop.desktop"_s), u"/usr/bin/kivo-ads"_s);
    EXPECT_FALSE(item.registerItem());
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
}

TEST(AutostartLoginItemTest, StandardEntryIsInTheUsersAutostartFolder)
{
    EXPECT_TRUE(AutostartLoginItem::standardEntryPath().endsWith(u"/autostart/com.pelorin.desktop.desktop"_s));
    // The folder hangs off XDG_CONFIG_HOME, so the environment of the test run decides where it
    // is.
    EXPECT_TRUE(AutostartLoginItem::standardEntryPath().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
}

TEST(AutostartLoginItemTest, AnEntryTheUserTurnedOffStaysAsItIsThroughTurnOnAndTurnOff)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(u"com.pelorin.desktop.desktop"_s);
    const QString program = u"/usr/bin/kivo-ads"_s;
    // The old spellings 1 and 0 are still read by the desktops.
    for (const QByteArray &key :
         {QByteArray("Hidden=true"), QByteArray("Hidden=1"), QByteArray("X-GNOME-Autostart-enabled=false"),
          QByteArray("X-GNOME-Autostart-enabled=0")}) {
        // The key is appended, which puts it in the main group as long as content() ends with that
        // group and a newline.
        const QByteArray turnedOff = AutostartLoginItem::content(program) + key + "\n";
        write(entry, turnedOff);
        // A rewrite with the same bytes would pass the content check; a new inode gives it away.
        const auto inode = inodeOf(entry);
        AutostartLoginItem item(entry, program);
        test::MemoryDefaults defaults;
        Preferences preferences(defaults);

        // The launch with the wish on, and the user's own "Turn on", leave the desktop's say.
        LaunchAtLogin::ensureEnabled(item, preferences);
        // True here does not mean that the program will start at login: nothing is written, and
        // the status stays requiresApproval.
        EXPECT_TRUE(LaunchAtLogin::set(true, item, preferences));
        EXPECT_EQ(contentOf(entry), turnedOff) << key.constData();
        EXPECT_EQ(inodeOf(entry), inode) << key.constData();
        EXPECT_EQ(item.status(), LoginItem::Status::requiresApproval);
        EXPECT_EQ(DesktopStartup::loginStatus(item), u"Turned off in your desktop's startup settings"_s);

        // So does "Turn off": without the entry a system-wide one of its name would start the
        // program at the next login.
        EXPECT_TRUE(LaunchAtLogin::set(false, item, preferences));
        // The wish is now off while the entry is still there, so the wish cannot be told from the
        // file's presence.
        EXPECT_FALSE(preferences.launchAtLogin());
        EXPECT_EQ(contentOf(entry), turnedOff) << key.constData();
        EXPECT_EQ(inodeOf(entry), inode) << key.constData();
        EXPECT_EQ(item.status(), LoginItem::Status::requiresApproval);
    }
}

TEST(AutostartLoginItemTest, TheEntryIsWrittenOnlyWhenItDiffers)
{
    QTemporaryDir dir;
    const QString entry = dir.filePath(u"com.pelorin.desktop.desktop"_s);
    AutostartLoginItem item(entry, u"/usr/bin/kivo-ads"_s);
    test::MemoryDefaults defaults;
    Preferences preferences(defaults);
    // A fresh Preferences already wishes for the launch: this call writes the entry with no
    // set(true) before it.
    LaunchAtLogin::ensureEnabled(item, preferences);
    const QByteArray first = contentOf(entry);
    EXPECT_EQ(first, AutostartLoginItem::content(u"/usr/bin/kivo-ads"_s));
    const auto inode = inodeOf(entry);

    // Both ways in, the check at launch and a direct registration, have to find the entry equal
    // and leave its inode alone.
    LaunchAtLogin::ensureEnabled(item, preferences);
    EXPECT_TRUE(item.registerItem());
    EXPECT_EQ(inodeOf(entry), inode) << "an entry as we write it is not written again";

    // Another copy's entry is brought to this one's, with the same text as a fresh one.
    write(entry, AutostartLoginItem::content(u"/old/place/kivo-ads"_s));
    // An entry with another path reads as notRegistered, not as switched off by the user, so it
    // may be rewritten.
    LaunchAtLogin::ensureEnabled(item, preferences);
    EXPECT_EQ(contentOf(entry), first);
}

TEST(AutostartLoginItemTest, ALinkInTheEntrysPlaceIsReplacedNotWrittenThrough)
{
    // A user linked a menu entry of another program into the autostart folder under our name.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"applications"_s));
    ASSERT_TRUE(QDir(dir.path()).mkpath(u"autostart"_s));
    const QString menuEntry = dir.filePath(u"applications/editor.desktop"_s);
    const QByteArray menuText = "[Desktop Entry]\nType=Application\nName=Editor\nExec=editor\n";
    write(menuEntry, menuText);
    // 0644 differs from the 0600 of an entry we write, so permissions set through the link would
    // show below.
    ASSERT_TRUE(QFile::setPermissions(menuEntry, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const QString entry = dir.filePath(u"autostart/com.pelorin.desktop.desktop"_s);
    ASSERT_TRUE(QFile::link(menuEntry, entry));

    AutostartLoginItem item(entry, u"/usr/bin/kivo-ads"_s);
    // The linked entry starts the editor, not this program, so it does not count as ours.
    EXPECT_EQ(item.status(), LoginItem::Status::notRegistered);
    ASSERT_TRUE(item.registerItem());

    // Writing through the link would have replaced the editor's own menu entry. The link itself
    // has to go, and a plain file takes its place.
    EXPECT_EQ(contentOf(menuEntry), menuText);
    EXPECT_EQ(modeOf(menuEntry), 0644);
    EXPECT_FALSE(QFileInfo(entry).isSymLink());
    EXPECT_EQ(contentOf(entry), AutostartLoginItem::content(u"/usr/bin/kivo-ads"_s));
    EXPECT_EQ(item.status(), LoginItem::Status::enabled);
}

// Read at every launch: nothing in the entry's place may hold the start up or fill the
// memory. What is no entry is none of ours: registering keeps it aside and writes ours.
TEST(AutostartLoginItemTest, APipeADeviceOrAHugeFileInTheEntrysPlaceIsNoEntryOfOurs)
{
    const QString program = u"/usr/bin/kivo-ads"_s;
    // Opening a pipe for reading normally waits for a writer, and /dev/zero has no end, so the
    // status cannot come from simply reading to the end. The huge file starts with a proper
    // Hidden=true, yet notRegistered is expected and not requiresApproval: its first lines must
    // not be taken for an entry.
    const struct
    {
        const char *name;
        std::function<void(const QString &)> make;
        bool link;
    } cases[] = {
        {"pipe", [](const QString &path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0); }, false},
        {"link to /dev/zero", [](const QString &path) { ASSERT_TRUE(QFile::link(u"/dev/zero"_s, path)); }, true},
        {"huge file",
         [](const QString &path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             ASSERT_TRUE(file.write("[Desktop Entry]\nHidden=true\n") > 0);
             ASSERT_TRUE(file.resize(qint64(1200) * 1024 * 1024)); // sparse: no disk taken
         },
         false},
    };
    for (const auto &c : cases) {
        QTemporaryDir dir;
        const QString entry = dir.filePath(u"com.pelorin.desktop.desktop"_s);
        c.make(entry);
        AutostartLoginItem item(entry, program);
        EXPECT_EQ(item.status(), LoginItem::Status::notRegistered) << c.name;

        ASSERT_TRUE(item.registerItem()) << c.name;
        EXPECT_EQ(contentOf(entry), AutostartLoginItem::content(program)) << c.name;
        EXPECT_EQ(item.status(), LoginItem::Status::enabled) << c.name;
        // A link is replaced as any link is; anything else is kept beside the entry.
        const QStringList aside = QDir(dir.path()).entryList({u"*.broken-*"_s}, QDir::AllEntries | QDir::System);
        // QDir::System makes the listing include pipes. The pipe and the huge file each leave one
        // file set aside; for the link 0 shows that it was dropped, not kept.
        EXPECT_EQ(aside.size(), c.link ? 0 : 1) << c.name;
    }
}

TEST(AutostartLoginItemTest, TheEntryPassesTheDesktopsValidator)
{
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed";
    QTemporaryDir dir;
    const QString entry = dir.filePath(u"com.pelorin.desktop.desktop"_s);
    // The path has a space, a dollar and a percent sign, so the quoting, the escapes and the
    // doubled percent all meet the validator.
    AutostartLoginItem item(entry, u"/opt/Kivo Ads/$bin/100%/kivo-ads"_s);
    ASSERT_TRUE(item.registerItem());
    QProcess check;
    // Puts stderr into the same output, so a message on either channel is seen by the last check.
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(validator, {entry});
    ASSERT_TRUE(check.waitForFinished(30000));
    // The streamed readAll() runs just when this check fails, so after a pass the output is still
    // there for the next one.
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().constData();
    EXPECT_TRUE(check.readAll().isEmpty()) << "no warnings either";
}
