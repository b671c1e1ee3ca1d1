/*
 * Drives the Settings sheet over fakes for the workspace, the login item, the link opener and the
 * stored defaults. Each test sets the fakes, builds a sheet on the stack and clicks its buttons,
 * then compares the sheet's labels with what the fakes and the preferences recorded. Nothing is
 * shown on screen and no events are drained, so the sheet has to follow changes within the call
 * that makes them.
 */
#include "shell/ui/SettingsSheet.h"

#include "kit/ui/RowButton.h"
#include "kit/ui/ThemeScope.h"
#include "platform/NotificationService.h"
#include "shell/ShellFakes.h"
#include "support/FakeLoginItem.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using Status = LoginItem::Status;

namespace {

class SettingsSheetTest : public ::testing::Test
{
protected:
    // The id is given in lower case with braces, while the sheet is expected to show it in upper
    // case without them.
    SettingsSheetTest()
    {
        workspace.selectedWorkspace = QUuid::fromString(u"{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}"_s);
        workspace.folder = u"/tmp/redirected data"_s;
    }

    test::ThemeScope theme;
    test::RecordingUrlOpener opener;
    test::MemoryDefaults defaults;
    // Preferences is built on defaults and so must be declared after it; members are created in
    // this order and destroyed in reverse.
    Preferences preferences{defaults};
    NotificationService notifications;
    test::FakeLoginItem loginItem;
    test::FakeShellWorkspace workspace;
};

} // namespace

TEST_F(SettingsSheetTest, ShowsTheVersionTheProfileAndTheDataFolder)
{
    SettingsSheet sheet(workspace, loginItem, opener, preferences, notifications);
    EXPECT_EQ(sheet.profileValue()->text(), u"6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB"_s);
    EXPECT_EQ(sheet.folderValue()->text(), u"/tmp/redirected data"_s);
    EXPECT_EQ(sheet.statusValue()->text(), u"Off"_s);
    EXPECT_EQ(SettingsSheet::versionLine(u"1.4.2"_s), u"Kivo Ads 1.4.2"_s);
    // An empty version leaves the name with its trailing space.
    EXPECT_EQ(SettingsSheet::versionLine(QString()), u"Kivo Ads "_s);
    EXPECT_EQ(sheet.width(), 600);

    // Another workspace selected meanwhile shows at once.
    workspace.selectWorkspace(QUuid::fromString(u"{11111111-2222-4333-8444-555555555555}"_s));
    // The sheet was built before this selection, so the label must be refreshed by the workspace's
    // change and not just filled in once.
    EXPECT_EQ(sheet.profileValue()->text(), u"11111111-2222-4333-8444-555555555555"_s);

    sheet.websiteLink()->click();
    EXPECT_EQ(opener.opened, QList<QUrl>{Preferences::websiteURL()});
}

TEST_F(SettingsSheetTest, TheLoginButtonsAlwaysAskTheSystemAndShowItsAnswer)
{
    SettingsSheet sheet(workspace, loginItem, opener, preferences, notifications);
    sheet.turnOnButton()->click();
    EXPECT_EQ(sheet.statusValue()->text(), u"Enabled"_s);
    EXPECT_TRUE(preferences.launchAtLogin());
    // The second click comes when the item is already on. It must reach the system again rather
    // than be skipped because of the status shown, hence two calls.
    sheet.turnOnButton()->click();
    EXPECT_EQ(loginItem.registerCalls, 2) << "registered again when already on";

    sheet.turnOffButton()->click();
    sheet.turnOffButton()->click();
    EXPECT_EQ(loginItem.unregisterCalls, 2);
    EXPECT_EQ(sheet.statusValue()->text(), u"Off"_s);
    EXPECT_FALSE(preferences.launchAtLogin());
    // Repeating a request that changes nothing doesn't count as a failure, so no error is left
    // behind.
    EXPECT_EQ(workspace.error(), std::nullopt);
}

TEST_F(SettingsSheetTest, ARefusalShowsTheFixedSentenceAndKeepsTheWish)
{
    // The fake turns the request down and reports that approval is needed, which decides the
    // status text below.
    loginItem.accepts = false;
    loginItem.current = Status::requiresApproval;
    SettingsSheet sheet(workspace, loginItem, opener, preferences, notifications);
    sheet.turnOffButton()->click();
    EXPECT_EQ(workspace.error(),
              u"Kivo Ads couldn't change how it starts at login. Check your desktop's startup settings."_s);
    // The refused switch-off must not write false to the preference: the wish and the system's
    // status are kept apart.
    EXPECT_TRUE(preferences.launchAtLogin());
    EXPECT_EQ(sheet.statusValue()->text(), u"Turned off in your desktop's startup settings"_s);
}

TEST_F(SettingsSheetTest, SaysWhenNotificationsAreOnButNoServiceRuns)
{
    struct Case
    {
        bool on, running, noted;
    };
    // The note needs both conditions, alerts wanted and no service running. Having either one
    // alone differ hides it.
    for (const Case &c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        preferences.setNotifyAlerts(c.on);
        notifications.setRunning(c.running);
        SettingsSheet sheet(workspace, loginItem, opener, preferences, notifications);
        // The sheet is never shown, so isVisible would be false in each case. isHidden tells
        // whether the note itself was hidden.
        EXPECT_EQ(!sheet.notificationsNote()->isHidden(), c.noted) << c.on << c.running;
    }

    // A service that starts while the sheet is open takes the note away.
    preferences.setNotifyAlerts(true);
    // The loop ended with alerts off, so both values are set again to the one combination that
    // shows the note.
    notifications.setRunning(false);
    SettingsSheet sheet(workspace, loginItem, opener, preferences, notifications);
    EXPECT_EQ(sheet.notificationsNote()->text(),
              u"No notification service is running on this desktop. Kivo Ads shows new alerts as soon as "
              "one starts."_s);
    // The height is taken with the note in place; once the note goes, the sheet must shrink rather
    // than leave a gap.
    const int tall = sheet.height();
    notifications.setRunning(true);
    EXPECT_TRUE(sheet.notificationsNote()->isHidden());
    EXPECT_LT(sheet.height(), tall);
}

TEST_F(SettingsSheetTest, DoneAndEscapeClearTheFlag)
{
    workspace.setShowingSettings(true);
    SettingsSheet sheet(workspace, loginItem, opener, preferences, notifications);
    // No window owns the sheet here, so Done is judged by the workspace flag alone.
    sheet.doneButton()->click();
    EXPECT_FALSE(workspace.showingSettings());
    workspace.setShowingSettings(true);
    // reject() is what Qt runs for Escape in a dialog. The flag was raised again above because
    // Done had already cleared it.
    sheet.reject();
    EXPECT_FALSE(workspace.showingSettings());
}
