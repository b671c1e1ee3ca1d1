// The opener against real launchers: programs of the test's own standing in for xdg-open,
// and none at all.
#include "platform/ui/DesktopUrlOpener.h"

#include "support/ManualClock.h"
#include "support/WaitUntil.h"
#include "support/WindowKeys.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/wait.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QDialog *shownNotice()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == DesktopUrlOpener::noticeName() && widget->isVisible())
            return qobject_cast<QDialog *>(widget);
    }
    return nullptr;
}

class DesktopUrlOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(folder.isValid()); }

    void TearDown() override
    {
        while (QDialog *notice = shownNotice())
            notice->close();
        QApplication::processEvents();
    }

    // A launcher that writes its arguments, one a line, and its process id, then ends with
    // `status`; when `held`, only once the test lets it go.
    QString launcher(int status, bool held = false)
    {
        const QString path = folder.filePath(u"opener-%1"_s.arg(status));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(u"#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1\"\necho $$ > \"%2\"\n"_s
                       .arg(argumentsFile(), pidFile())
                       .toUtf8());
        if (held)
            file.write(u"while [ ! -e \"%1\" ]; do sleep 0.05; done\n"_s.arg(releaseFile()).toUtf8());
        file.write(u"exit %1\n"_s.arg(status).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QString pidFile() const { return folder.filePath(u"pid"_s); }
    QString releaseFile() const { return folder.filePath(u"release"_s); }

    // The launcher's process id once it wrote it.
    pid_t launcherPid() const
    {
        QFile file(pidFile());
        pid_t pid = 0;
        test::waitUntil([&] {
            if (!file.open(QIODevice::ReadOnly))
                return false;
            pid = pid_t(file.readAll().trimmed().toInt());
            file.close();
            return pid > 0;
        });
        return pid;
    }

    void release() const
    {
        QFile file(releaseFile());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }

    // Whether the process ended and was reaped.
    static bool gone(pid_t pid) { return ::kill(pid, 0) != 0; }

    QString argumentsFile() const { return folder.filePath(u"arguments"_s); }

    QStringList arguments() const
    {
        QFile file(argumentsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    test::ManualClock clock;
    QTemporaryDir folder;
};

// A query a shell would read as commands.
const QUrl address(u"https://kivo.localhost/dashboard/goals?brand_id=b1;touch%20x&next=$(id)"_s);

TEST_F(DesktopUrlOpenerTest, ALauncherThatFailsShowsTheAddressOnOneLine)
{
    for (const bool fromAWindow : {true, false}) {
        SCOPED_TRACE(fromAWindow ? "from the window" : "from the tray");
        QWidget window;
        window.resize(600, 400);
        if (fromAWindow) {
            ASSERT_TRUE(test::activate(&window));
        }
        DesktopUrlOpener opener(clock, launcher(3));
        EXPECT_TRUE(opener.open(address));
        // The failure comes with the launcher's end.
        ASSERT_TRUE(test::waitUntil([] { return shownNotice() != nullptr; }));
        EXPECT_EQ(arguments(), QStringList{address.toString(QUrl::FullyEncoded)});
        QDialog *notice = shownNotice();
        EXPECT_EQ(notice->parentWidget(), fromAWindow ? &window : nullptr);
        QStringList texts;
        for (const QLabel *label : notice->findChildren<QLabel *>())
            texts << label->text();
        EXPECT_TRUE(texts.contains(u"Couldn’t open the link"_s)) << texts.join(u" | "_s).toStdString();
        const auto fields = notice->findChildren<QLineEdit *>();
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(fields.at(0)->text(), address.toDisplayString());
        EXPECT_TRUE(fields.at(0)->isReadOnly());
        // Wide enough to read the whole address.
        EXPECT_GE(fields.at(0)->width(), fields.at(0)->fontMetrics().horizontalAdvance(address.toDisplayString()));
        notice->close();
        QApplication::processEvents();
    }
}

TEST_F(DesktopUrlOpenerTest, ALauncherThatSucceedsShowsNothingAndAMissingOneShowsTheNotice)
{
    DesktopUrlOpener opener(clock, launcher(0));
    EXPECT_TRUE(opener.open(address));
    const pid_t pid = launcherPid();
    ASSERT_GT(pid, 0);
    // The launcher's process is reaped once it ended; no notice came with it.
    ASSERT_TRUE(test::waitUntil([pid] { return gone(pid); }));
    QApplication::processEvents();
    EXPECT_EQ(shownNotice(), nullptr);

    DesktopUrlOpener missing(clock, folder.filePath(u"no-such-opener"_s));
    EXPECT_FALSE(missing.open(address));
    ASSERT_NE(shownNotice(), nullptr);
}

// Where xdg-open runs the browser itself, it ends when the browser does.
TEST_F(DesktopUrlOpenerTest, ALauncherStillRunningAfterAShortWhileIsTheBrowsersAndOutlivesTheClient)
{
    {
        DesktopUrlOpener opener(clock, launcher(3, true));
        EXPECT_TRUE(opener.open(address));
        const pid_t pid = launcherPid();
        ASSERT_GT(pid, 0);
        clock.advance(DesktopUrlOpener::watchedFor);
        // The browser ends with an error long after the link opened: nothing stale comes up.
        release();
        ASSERT_TRUE(test::waitUntil([pid] { return gone(pid); }));
        QApplication::processEvents();
        EXPECT_EQ(shownNotice(), nullptr);
    }
    QFile::remove(releaseFile());
    QFile::remove(pidFile());

    pid_t pid = 0;
    {
        DesktopUrlOpener opener(clock, launcher(0, true));
        EXPECT_TRUE(opener.open(address));
        pid = launcherPid();
        ASSERT_GT(pid, 0);
    }
    // The opener went, as at the client's quit; the launcher runs on.
    QApplication::processEvents();
    EXPECT_EQ(::kill(pid, 0), 0);
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    ASSERT_TRUE(stat.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stat.readAll().contains(") Z ")) << "the launcher was ended";
    release();
    ASSERT_TRUE(test::waitUntil([pid] {
        QFile state(u"/proc/%1/stat"_s.arg(pid));
        return state.open(QIODevice::ReadOnly) && state.readAll().contains(") Z ");
    }));
    ::waitpid(pid, nullptr, 0);
}

} // namespace
