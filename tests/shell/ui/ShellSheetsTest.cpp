/*
 * Runs the whole shell window with its two sheets, the palette and Settings, and checks how they
 * open and close. Flags in the shell and the workspace decide which sheet exists: a test raises a
 * flag or presses a key, lets the events run, and then asks the window for the sheet, which is
 * null once closed. Keys go to real, active windows, so window() activates the window before a
 * test types. The last test puts canned data behind the same window and saves pictures of it.
 */
#include "shell/ui/AppShellView.h"

#include "kit/ui/RowButton.h"
#include "shell/ui/ShellViewFixture.h"
#include "shell/ui/SidebarView.h"
#include "support/FakeLoginItem.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"
#include "support/Screenshot.h"
#include "support/WaitUntil.h"
#include "support/WindowKeys.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// The two workspaces have names that share no beginning, so a typed "lau" can single out the
// second one.
const QUuid mainDesk = QUuid::fromString(u"{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}"_s);
const QUuid launchDesk = QUuid::fromString(u"{11111111-2222-4333-8444-555555555555}"_s);

// The palette and the Settings sheet as the window presents them.
class ShellSheetsTest : public test::ShellViewFixture
{
protected:
    ShellSheetsTest()
    {
        workspace.named = {{mainDesk, u"Main"_s}, {launchDesk, u"Launch week"_s}};
        workspace.selectedWorkspace = mainDesk;
        // Signing in here gets the window past the sign-in notice, with two businesses so that the
        // palette has one to switch to.
        account.signIn({test::shopOne, test::shopTwo});
    }

    std::unique_ptr<AppShellView> window()
    {
        auto view = std::make_unique<AppShellView>(shell);
        view->resize(1180, 720);
        // Shortcuts and keyboard focus depend on an active window, so failing to activate is
        // reported here rather than as a puzzling key failure later.
        EXPECT_TRUE(test::activate(view.get()));
        test::drainEvents();
        return view;
    }

    // The window with its sheet drawn where the desktop shows it.
    static void screenshotWith(QWidget &window, QWidget &sheet, const QString &name)
    {
        // The window and the sheet are grabbed separately and put together, since grabbing the
        // window doesn't draw another top-level window over it.
        QPixmap picture = window.grab();
        QPainter painter(&picture);
        painter.fillRect(picture.rect(), QColor(0, 0, 0, 90));
        // Centred across and 60 pixels from the top: a 600 pixel sheet over the 1180 pixel window
        // starts at (1180 - 600) / 2 = 290.
        const QPoint at((window.width() - sheet.width()) / 2, 60);
        painter.drawPixmap(at, sheet.grab());
        // Painting has to end before the pixmap is saved, as the painter may still hold work for
        // it.
        painter.end();
        EXPECT_TRUE(test::saveScreenshot(picture, name));
    }

    test::FakeLoginItem &loginItem = seams.loginItem;
};

} // namespace

TEST_F(ShellSheetsTest, ThePaletteOpensWithTheFlagAndClosesWithEscapeLeavingTheSection)
{
    auto view = window();
    // Starting away from Home tells two things apart: the palette highlights Home when it opens,
    // yet closing it must leave Ads shown.
    shell.setSection(ShellSection::ads);
    shell.setShowingSwitcher(true);
    test::drainEvents();
    QuickSwitcherView *palette = view->switcher();
    // The palette is made by the window in answer to the flag, so a null here means that the
    // window didn't follow it.
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_TRUE(palette->queryField()->text().isEmpty());
    EXPECT_EQ(palette->selection(), u"section:home"_s);
    // Sections, two workspaces and the business not selected.
    EXPECT_EQ(palette->rows().size(), 9 + 2 + 1);
    EXPECT_TRUE(palette->queryField()->hasFocus());

    test::typeKey(palette, Qt::Key_Escape);
    test::drainEvents();
    EXPECT_FALSE(shell.showingSwitcher());
    // Escape both lowers the flag and takes the palette away; a palette that was just hidden would
    // fail here.
    EXPECT_FALSE(view->switcher());
    EXPECT_EQ(shell.section(), ShellSection::ads);

    // Each opening starts afresh.
    shell.setShowingSwitcher(true);
    test::drainEvents();
    ASSERT_TRUE(view->switcher());
    EXPECT_NE(view->switcher(), palette);
    EXPECT_TRUE(view->switcher()->queryField()->text().isEmpty());
}

TEST_F(ShellSheetsTest, TypingAndReturnOpenTheBestMatch)
{
    auto view = window();
    shell.setShowingSwitcher(true);
    test::drainEvents();
    QuickSwitcherView *palette = view->switcher();
    ASSERT_TRUE(palette);
    // Each letter is sent as text with no key code, and to the palette rather than to its field.
    // The query check below therefore also covers the way from one to the other.
    for (const QChar c : u"lau"_s)
        test::typeKey(palette, 0, Qt::NoModifier, QString(c));
    test::drainEvents();
    EXPECT_EQ(palette->queryField()->text(), u"lau"_s);
    test::typeKey(palette, Qt::Key_Return);
    test::drainEvents();
    EXPECT_FALSE(shell.showingSwitcher());
    // Choosing a workspace does two things: it shows the section where workspaces open and selects
    // the one that matched.
    EXPECT_EQ(shell.section(), ShellSection::openIn);
    EXPECT_EQ(workspace.selectedWorkspace, launchDesk);
}

// The window is let go in the tray with the palette open: the window built again shows it
// with its query and highlight; closing it then forgets them.
TEST_F(ShellSheetsTest, APaletteLeftOpenComesBackWithItsQueryAndHighlight)
{
    auto view = window();
    shell.setShowingSwitcher(true);
    test::drainEvents();
    for (const QChar c : u"in"_s)
        test::typeKey(view->switcher(), 0, Qt::NoModifier, QString(c));
    // Down moves the highlight off the first match. A palette that came back with its query but
    // not its highlight would then be caught.
    test::typeKey(view->switcher(), Qt::Key_Down);
    test::drainEvents();
    const std::optional<QString> highlighted = view->switcher()->selection();
    ASSERT_EQ(highlighted, u"section:openIn"_s);
    // Just the window goes. The shell lives in the fixture and its flag is still raised, so what
    // the palette needs to come back must be kept outside the window.
    view.reset();

    // No flag is raised here: the new window has to open the palette because the shell still asks
    // for it.
    view = window();
    QuickSwitcherView *palette = view->switcher();
    ASSERT_TRUE(palette);
    EXPECT_TRUE(palette->isVisible());
    EXPECT_EQ(palette->queryField()->text(), u"in"_s);
    EXPECT_EQ(palette->selection(), highlighted);

    // Escape ends the palette for good, unlike losing the window, so the next one starts with no
    // query and with Home highlighted.
    test::typeKey(palette, Qt::Key_Escape);
    test::drainEvents();
    shell.setShowingSwitcher(true);
    test::drainEvents();
    ASSERT_TRUE(view->switcher());
    EXPECT_TRUE(view->switcher()->queryField()->text().isEmpty());
    EXPECT_EQ(view->switcher()->selection(), u"section:home"_s);
}

TEST_F(ShellSheetsTest, SettingsOpenWithCtrlCommaAndCloseWithEscape)
{
    auto view = window();
    // The shortcut clicks the button the way a press looks: after a short animation.
    test::typeKey(view.get(), Qt::Key_Comma, Qt::ControlModifier);
    // The button's animation takes real time, so the test waits for the sheet instead of draining
    // the events that are ready now.
    ASSERT_TRUE(test::waitUntil([&] { return view->settingsSheet() && view->settingsSheet()->isVisible(); }));
    EXPECT_TRUE(workspace.showingSettings());
    SettingsSheet *sheet = view->settingsSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->profileValue()->text(), u"6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB"_s);

    test::typeKey(sheet, Qt::Key_Escape);
    test::drainEvents();
    EXPECT_FALSE(workspace.showingSettings());
    EXPECT_FALSE(view->settingsSheet());

    // Ctrl+, works from any section.
    shell.setSection(ShellSection::openIn);
    test::drainEvents();
    // The sheet held the focus until it closed. The window is made active again so that the
    // shortcut can reach it.
    ASSERT_TRUE(test::activate(view.get()));
    test::typeKey(view.get(), Qt::Key_Comma, Qt::ControlModifier);
    ASSERT_TRUE(test::waitUntil([&] { return view->settingsSheet() != nullptr; }));
    view->settingsSheet()->doneButton()->click();
    test::drainEvents();
    EXPECT_FALSE(workspace.showingSettings());
}

TEST_F(ShellSheetsTest, Screenshots)
{
    // The version belongs to the whole process. It is set for the pictures and emptied at the end
    // so that later tests don't see it.
    QCoreApplication::setApplicationVersion(u"1.4.2"_s);
    // The answers name b1, the id of shopOne, and are in place before the window is built because
    // the window may read them as soon as it exists.
    account.backend.answer(u"/brain/recovery/readiness"_s,
                           R"({"data":{"brand_id":"b1","timezone":"Asia/Kolkata","currency":"INR","sources":[]}})");
    account.backend.answer(u"/overview/metrics"_s,
                           R"({"data":{"revenue":{"value":168420,"change":12.6}},"meta":{"brand_id":"b1",)"
                           R"("commerce":{"source":"shopify","connected":true},"revenue_source":"shopify"}})");
    auto view = window();
    view->sidebar()->setUnreadCount([](const QString &) { return 3; });
    test::runTask(shell.reload(false));
    test::drainEvents();
    screenshot(*view, u"window-sidebar"_s);

    shell.setShowingSwitcher(true);
    test::drainEvents();
    ASSERT_TRUE(view->switcher());
    screenshotWith(*view, *view->switcher(), u"window-palette"_s);
    for (const QChar c : u"in"_s)
        test::typeKey(view->switcher(), 0, Qt::NoModifier, QString(c));
    test::typeKey(view->switcher(), Qt::Key_Down);
    test::drainEvents();
    screenshotWith(*view, *view->switcher(), u"window-palette-in"_s);
    // The letters are added to the query still in the field, making "inzq", for the picture of a
    // palette without matches.
    for (const QChar c : u"zq"_s)
        test::typeKey(view->switcher(), 0, Qt::NoModifier, QString(c));
    test::drainEvents();
    screenshotWith(*view, *view->switcher(), u"window-palette-empty"_s);
    // The palette is closed by its flag first, so the Settings picture doesn't have both sheets
    // open.
    shell.setShowingSwitcher(false);
    test::drainEvents();

    // Raising the flag directly skips the button and its animation, so draining events is enough
    // here.
    workspace.setShowingSettings(true);
    test::drainEvents();
    ASSERT_TRUE(view->settingsSheet());
    screenshotWith(*view, *view->settingsSheet(), u"window-settings"_s);
    QCoreApplication::setApplicationVersion(QString());
}
