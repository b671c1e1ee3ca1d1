// The built program read as a screen reader reads it: its whole accessibility tree over
// AT-SPI, through the desktop's registry on buses of the test's own, on an X server with
// a window manager, against the stand-in on https://kivo.localhost.
#include "support/ScreenReaderDesktop.h"
#include "support/WaitUntil.h"
#include "workspaces/DesktopStore.h"

#include "StandInService.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

const QString window = u"Kivo Ads"_s;

class ScreenReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!service.start())
            GTEST_SKIP() << "the stand-in needs port 443 of a private network namespace: " << service.error();
        if (const QString missing = desktop.start(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(folder.isValid());
    }

    QString dataFolder() const { return folder.filePath(u"data"_s); }

    // The program with the toolkit's bridge forced on (QT_LINUX_ACCESSIBILITY_ALWAYS_ON), or
    // on because the desktop says a screen reader runs.
    void launch(bool forcedOn = true)
    {
        QProcessEnvironment environment;
        environment.insert(u"PELORIN_DESKTOP_DATA"_s, dataFolder());
        if (forcedOn)
            environment.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
        else
            ASSERT_TRUE(desktop.bus().setScreenReaderEnabled(true));
        ASSERT_TRUE(desktop.launch(QString::fromUtf8(KIVO_PROGRAM), environment))
            << "the program never put its tree in the registry: " << desktop.output().toStdString();
        ASSERT_TRUE(desktop.waitFor(window, u"frame"_s)) << desktop.output().toStdString();
    }

    // The whole tree; a failure, with the reason, when the program did not answer.
    QList<AccessibleNode> readAll()
    {
        const auto nodes = desktop.read();
        EXPECT_TRUE(nodes.has_value()) << desktop.reader().error().toStdString() << "\n"
                                       << desktop.output().toStdString();
        return nodes.value_or(QList<AccessibleNode>());
    }

    // The first node the test asks for, read until it is in the tree.
    std::optional<AccessibleNode> waitFor(const std::function<bool(const AccessibleNode &)> &wanted)
    {
        std::optional<AccessibleNode> found;
        waitUntil([&] {
            if (const auto nodes = desktop.read()) {
                for (const AccessibleNode &node : *nodes) {
                    if (wanted(node)) {
                        found = node;
                        break;
                    }
                }
            }
            return found.has_value() || !desktop.running();
        });
        return found;
    }

    // Ctrl and the section's number, until the section shows the node named `sign`.
    void goTo(int section, const QString &sign)
    {
        bool there = false;
        for (int attempt = 0; attempt < 3 && !there; ++attempt) {
            ASSERT_TRUE(desktop.keys(u"ctrl+%1"_s.arg(section), window));
            there = desktop.waitFor(sign, QString(), 10000).has_value();
        }
        ASSERT_TRUE(there) << "no " << sign.toStdString() << "\n" << desktop.output().toStdString();
    }

    // What a screen-reader user does to add a workspace: presses "Add workspace", fills the
    // dialog's name field and presses "Save".
    void addWorkspace(const QString &name)
    {
        ASSERT_TRUE(desktop.press(u"Add workspace"_s));
        const auto field = waitFor([](const AccessibleNode &node) {
            return node.role == u"text"_s && node.path.startsWith(u"application 'kivo-ads' > dialog"_s);
        });
        ASSERT_TRUE(field) << desktop.output().toStdString();
        ASSERT_TRUE(desktop.reader().setText(*field, name));
        ASSERT_TRUE(desktop.press(u"Save"_s, u"push button"_s));
        ASSERT_TRUE(desktop.waitFor(u"Workspace: "_s + name)) << desktop.output().toStdString();
    }

    StandInService service;
    ScreenReaderDesktop desktop;
    QTemporaryDir folder;
};

TEST_F(ScreenReaderTest, TheTreeReadsWholeAfterSwitchingWorkspacesAndTabs)
{
    launch();
    goTo(6, u"Add workspace"_s);
    addWorkspace(u"Second"_s);
    ASSERT_TRUE(desktop.press(u"Workspace: Second"_s));
    ASSERT_TRUE(desktop.press(u"Workspace: "_s + DesktopStore::firstWorkspaceName()));
    readAll();
    // Each tab's page shown again, as a screen reader follows it.
    for (const QString &tab : {u"Tab: Business Suite"_s, u"Tab: Ads Manager"_s, u"Tab: Business Suite"_s}) {
        ASSERT_TRUE(desktop.press(tab)) << desktop.output().toStdString();
        readAll();
    }
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

TEST_F(ScreenReaderTest, AScreenReaderReadsOnWhileSectionsWorkspacesAndPagesChange)
{
    launch();
    goTo(6, u"Add workspace"_s);
    addWorkspace(u"Second"_s);
    for (int round = 0; round < 3 && desktop.running(); ++round) {
        SCOPED_TRACE(round);
        // Sections come and go.
        for (int section = 1; section <= 9; ++section) {
            ASSERT_TRUE(desktop.keys(u"ctrl+%1"_s.arg(section), window));
            readAll();
        }
        goTo(6, u"Add workspace"_s);
        // Workspaces switch, and their pages load and show again.
        for (const QString &workspace : {u"Second"_s, DesktopStore::firstWorkspaceName()}) {
            ASSERT_TRUE(desktop.press(u"Workspace: "_s + workspace));
            readAll();
            ASSERT_TRUE(desktop.press(round % 2 ? u"Ads Manager"_s : u"Business Suite"_s, u"push button"_s));
            readAll();
            ASSERT_TRUE(desktop.press(u"New tab"_s));
            readAll();
        }
        // The account's page is lent to the account sheet and taken back.
        ASSERT_TRUE(desktop.keys(u"ctrl+1"_s, window));
        ASSERT_TRUE(desktop.press(u"Sign in"_s, u"push button"_s));
        readAll();
        ASSERT_TRUE(desktop.press(u"Done"_s, u"push button"_s));
        readAll();
    }
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

TEST_F(ScreenReaderTest, TheSignInPageReadsAsAFormWithItsFields)
{
    // A screen reader runs before the client starts, as at login.
    launch(false);
    ASSERT_TRUE(desktop.press(u"Sign in"_s, u"push button"_s)) << desktop.output().toStdString();
    const auto inPage = [](const QString &name, const QString &role) {
        return [name, role](const AccessibleNode &node) {
            return node.name == name && node.role == role && node.path.contains(u"web document"_s);
        };
    };
    const auto email = waitFor(inPage(u"E-mail"_s, u"text"_s));
    const auto password = waitFor(inPage(u"Password"_s, u"text"_s));
    const auto signIn = waitFor(inPage(u"Sign in"_s, u"push button"_s));
    QStringList read;
    for (const AccessibleNode &node : readAll()) {
        if (node.path.contains(u"web document"_s))
            read << node.path;
    }
    EXPECT_TRUE(email && password && signIn) << read.join(u'\n').toStdString();
    EXPECT_TRUE(desktop.running());
}

TEST_F(ScreenReaderTest, TheLastOfFortyWorkspacesIsReachedAndRead)
{
    {
        DesktopStore store(dataFolder());
        for (int number = 2; number <= 40; ++number)
            store.add(u"Workspace %1"_s.arg(number));
        store.settings().selectedWorkspace = store.settings().workspaces.first().id;
        store.save();
    }
    launch();
    goTo(6, u"Add workspace"_s);
    const auto last = desktop.waitFor(u"Workspace: Workspace 40"_s, u"list item"_s);
    ASSERT_TRUE(last) << desktop.output().toStdString();
    EXPECT_FALSE(last->has(u"showing"_s));
    // Chosen by the screen reader, it becomes the selected workspace and scrolls into sight.
    ASSERT_TRUE(desktop.reader().press(*last));
    const auto chosen = waitFor([](const AccessibleNode &node) {
        return node.name == u"Workspace: Workspace 40"_s && node.has(u"selected"_s) && node.has(u"showing"_s);
    });
    EXPECT_TRUE(chosen) << desktop.output().toStdString();
    EXPECT_TRUE(desktop.waitFor(u"Open in… · Workspace 40"_s));
}

} // namespace
