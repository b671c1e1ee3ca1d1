// The built program read as a screen reader reads it: its whole accessibility tree over
// AT-SPI, through the desktop's registry on buses of the test's own, on an X server with
// a window manager, against the stand-in on https://kivo.localhost.
#include "ScreenReaderFixture.h"
#include "support/WaitUntil.h"
#include "workspaces/DesktopStore.h"

#include <QDeadlineTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

const QString window = u"Kivo Ads"_s;
const QString accountSheet = u"Kivo Ads account"_s;

// An object of a web page of that name and role.
std::function<bool(const AccessibleNode &)> inPage(const QString &name, const QString &role)
{
    return [name, role](const AccessibleNode &node) {
        return node.name == name && node.role == role && node.path.contains(u"web document"_s);
    };
}

class ScreenReaderTest : public ScreenReaderFixture
{
protected:
    void launch(bool forcedOn = true)
    {
        ASSERT_NO_FATAL_FAILURE(launchProgram(forcedOn));
        ASSERT_TRUE(desktop.waitFor(window, u"frame"_s)) << desktop.output().toStdString();
    }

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

// A page that puts the focus in a field of its own as it loads, while the keyboard is on the
// browser's button, leaves the keyboard there: what the user types meanwhile never reaches it.
TEST_F(ScreenReaderTest, APageFocusingAFieldAsItLoadsLeavesTheKeyboardWhereItIs)
{
    const auto focused = [](const AccessibleNode &node) { return node.has(u"focused"_s); };
    // A screen reader runs before the client starts, as at login.
    launch(false);
    goTo(6, u"Add workspace"_s);
    const auto address = desktop.waitFor(u"Website address"_s, u"text"_s);
    ASSERT_TRUE(address) << desktop.output().toStdString();
    ASSERT_TRUE(desktop.reader().grabFocus(*address));
    ASSERT_TRUE(desktop.reader().setText(*address, u"https://kivo.localhost/login"_s));
    ASSERT_TRUE(desktop.keys(u"Return"_s, window));
    const auto loaded = waitFor(inPage(u"E-mail"_s, u"text"_s));
    const auto reload = desktop.waitFor(u"Reload page"_s, u"push button"_s);
    ASSERT_TRUE(loaded && reload) << desktop.output().toStdString();
    ASSERT_TRUE(desktop.reader().grabFocus(*reload));
    ASSERT_TRUE(waitUntil([&] {
        const auto now = desktop.reader().node(reload->service, reload->object);
        return now && focused(*now);
    })) << desktop.output().toStdString();
    ASSERT_TRUE(desktop.keys(u"space"_s, window));

    // The document loaded again has focused its field itself.
    const auto field = waitFor([&](const AccessibleNode &node) {
        return inPage(u"E-mail"_s, u"text"_s)(node) && node.object != loaded->object && focused(node);
    });
    ASSERT_TRUE(field) << desktop.output().toStdString();
    ASSERT_TRUE(desktop.type(u"typedmeanwhile"_s));
    const auto after = desktop.reader().node(field->service, field->object);
    ASSERT_TRUE(after) << desktop.output().toStdString();
    EXPECT_EQ(after->text, QString()) << desktop.output().toStdString();
    const auto onReload = desktop.reader().node(reload->service, reload->object);
    EXPECT_TRUE(onReload && focused(*onReload)) << desktop.output().toStdString();
}

// A screen-reader user signs in by typing into the sign-in page's fields and signs out
// through the account sheet. The reader hears every event the program sends and reads the
// object each is about, as a screen reader does to speak it; in the second case it also
// reads the whole tree every second meanwhile.
class ScreenReaderSignInTest : public ScreenReaderTest, public ::testing::WithParamInterface<bool>
{
protected:
    // What the reader does between and during the user's keys.
    void follow()
    {
        const QList<AccessibleEvent> &events = desktop.reader().events();
        while (heard < events.size()) {
            const AccessibleEvent event = events[heard++];
            desktop.reader().node(event.service, event.object);
        }
        if (GetParam() && nextRead.hasExpired()) {
            desktop.read();
            nextRead.setRemainingTime(1000);
        }
    }

    // Reads that object again, following the events meanwhile, until it is as asked.
    std::optional<AccessibleNode> hearUntil(const AccessibleNode &object,
                                            const std::function<bool(const AccessibleNode &)> &wanted,
                                            int milliseconds = 30000)
    {
        std::optional<AccessibleNode> now;
        waitUntil(
            [&] {
                follow();
                now = desktop.reader().node(object.service, object.object);
                return (now && wanted(*now)) || !desktop.running();
            },
            milliseconds);
        return now;
    }

    // The first node the test asks for, read until it is in the tree, following the events.
    std::optional<AccessibleNode> hearFirst(const std::function<bool(const AccessibleNode &)> &wanted)
    {
        return waitFor([&](const AccessibleNode &node) {
            follow();
            return wanted(node);
        });
    }

    // Tab, until the object has the keyboard's focus.
    void tabTo(const AccessibleNode &object)
    {
        std::optional<AccessibleNode> now;
        for (int step = 0; step < 10 && !(now && now->has(u"focused"_s)); ++step) {
            ASSERT_TRUE(desktop.keys(u"Tab"_s, accountSheet)) << desktop.output().toStdString();
            now = hearUntil(
                object, [](const AccessibleNode &node) { return node.has(u"focused"_s); }, 3000);
        }
        ASSERT_TRUE(now && now->has(u"focused"_s)) << object.path.toStdString() << desktop.output().toStdString();
    }

    // The keyboard is on the sheet's button; the reader moves the focus to the page's
    // object, as its browse mode does.
    void focusFrom(const AccessibleNode &button, const AccessibleNode &object)
    {
        const auto focused = [](const AccessibleNode &node) { return node.has(u"focused"_s); };
        ASSERT_TRUE(desktop.activate(accountSheet));
        ASSERT_TRUE(desktop.reader().grabFocus(button));
        const auto onButton = hearUntil(button, focused);
        ASSERT_TRUE(onButton && focused(*onButton)) << desktop.output().toStdString();
        ASSERT_TRUE(desktop.reader().grabFocus(object));
        const auto there = hearUntil(object, focused);
        ASSERT_TRUE(there && focused(*there)) << desktop.output().toStdString();
        const auto left = hearUntil(button, [&](const AccessibleNode &node) { return !focused(node); });
        ASSERT_TRUE(left && !focused(*left)) << "the keyboard stayed on " << button.name.toStdString() << "\n"
                                             << desktop.output().toStdString();
    }

    // Tabs to the field and types into it.
    void typeInto(const AccessibleNode &field, const QString &text, bool hidden)
    {
        ASSERT_NO_FATAL_FAILURE(tabTo(field));
        ASSERT_NO_FATAL_FAILURE(typeHere(field, text, hidden));
    }

    // Types where the focus is, into the field; the reader hears what was typed, or as many
    // characters where the field hides them.
    void typeHere(const AccessibleNode &field, const QString &text, bool hidden)
    {
        ASSERT_TRUE(desktop.type(text, [this] { follow(); }));
        const auto typed = hearUntil(field, [&](const AccessibleNode &node) {
            return hidden ? node.text.size() == text.size() : node.text == text;
        });
        ASSERT_TRUE(typed) << desktop.output().toStdString();
        EXPECT_EQ(typed->text.size(), text.size()) << typed->text.toStdString() << desktop.output().toStdString();
    }

    qsizetype heard = 0;
    QDeadlineTimer nextRead{0};
};

TEST_P(ScreenReaderSignInTest, AUserSignsInByTypingAndSignsOutInTheAccountSheet)
{
    const QString address = u"reader@example.com"_s;
    // A screen reader runs before the client starts, as at login.
    launch(false);
    const qsizetype opened = desktop.reader().events().size();
    ASSERT_TRUE(desktop.press(u"Sign in"_s, u"push button"_s)) << desktop.output().toStdString();
    const auto email = hearFirst(inPage(u"E-mail"_s, u"text"_s));
    const auto password = hearFirst(inPage(u"Password"_s, u"text"_s));
    const auto signIn = hearFirst(inPage(u"Sign in"_s, u"push button"_s));
    ASSERT_TRUE(email && password && signIn) << desktop.output().toStdString();
    ASSERT_NO_FATAL_FAILURE(typeInto(*email, address, false));
    ASSERT_NO_FATAL_FAILURE(typeInto(*password, u"correct horse"_s, true));
    // Tab goes on to the form's button, which the keyboard presses.
    ASSERT_NO_FATAL_FAILURE(tabTo(*signIn));
    // Every object the focus came to in the sheet was heard by its name, the web view's own included.
    for (const AccessibleNode &stop : desktop.reader().focusedSince(opened))
        EXPECT_FALSE(stop.name.isEmpty()) << stop.path.toStdString();
    ASSERT_TRUE(desktop.keys(u"space"_s, accountSheet));

    // Signed in, the sheet says so over the account's page, which offers to sign out.
    EXPECT_TRUE(hearFirst([&](const AccessibleNode &node) { return node.name == u"Signed in as "_s + address; }))
        << desktop.output().toStdString();
    const auto signOut = hearFirst(inPage(u"Sign out"_s, u"push button"_s));
    ASSERT_TRUE(signOut) << desktop.output().toStdString();
    // A web page's button offers the screen reader only to take the focus; the key presses it.
    ASSERT_TRUE(desktop.reader().press(*signOut));
    const auto onSignOut = hearUntil(*signOut, [](const AccessibleNode &node) { return node.has(u"focused"_s); });
    ASSERT_TRUE(onSignOut && onSignOut->has(u"focused"_s)) << desktop.output().toStdString();
    ASSERT_TRUE(desktop.keys(u"space"_s, accountSheet));

    // Signed out, the page asks for the sign-in again and the sheet names nobody.
    const bool signedOut = waitUntil(
        [&] {
            follow();
            const auto nodes = desktop.read();
            return !desktop.running()
                   || (nodes && std::any_of(nodes->cbegin(), nodes->cend(), inPage(u"E-mail"_s, u"text"_s))
                       && std::none_of(nodes->cbegin(), nodes->cend(), [](const AccessibleNode &node) {
                              return node.name.startsWith(u"Signed in as"_s);
                          }));
        },
        60000);
    EXPECT_TRUE(signedOut) << desktop.output().toStdString();
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

// A screen reader's browse mode puts the focus on the page's field or button itself: the
// keys typed then go there, a space too, and not to the sheet's button that had them.
TEST_P(ScreenReaderSignInTest, TheKeysGoWhereTheScreenReaderMovedTheFocusInThePage)
{
    const QString address = u"reader@example.com"_s;
    launch(false);
    ASSERT_TRUE(desktop.press(u"Sign in"_s, u"push button"_s)) << desktop.output().toStdString();
    const auto email = hearFirst(inPage(u"E-mail"_s, u"text"_s));
    const auto password = hearFirst(inPage(u"Password"_s, u"text"_s));
    const auto signIn = hearFirst(inPage(u"Sign in"_s, u"push button"_s));
    const auto done = hearFirst([](const AccessibleNode &node) {
        return node.name == u"Done"_s && node.role == u"push button"_s && node.path.contains(accountSheet);
    });
    ASSERT_TRUE(email && password && signIn && done) << desktop.output().toStdString();
    // The page put its own focus in the e-mail field as it loaded, the keyboard is on the sheet.
    ASSERT_NO_FATAL_FAILURE(focusFrom(*done, *email));
    ASSERT_NO_FATAL_FAILURE(typeHere(*email, address, false));
    ASSERT_NO_FATAL_FAILURE(focusFrom(*done, *password));
    ASSERT_NO_FATAL_FAILURE(typeHere(*password, u"correct horse"_s, true));
    ASSERT_NO_FATAL_FAILURE(focusFrom(*done, *signIn));
    ASSERT_TRUE(desktop.keys(u"space"_s, accountSheet));

    EXPECT_TRUE(hearFirst([&](const AccessibleNode &node) { return node.name == u"Signed in as "_s + address; }))
        << desktop.output().toStdString();
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Reading, ScreenReaderSignInTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "TheTreeEverySecondToo" : "TheEventsObjects";
                         });

} // namespace
