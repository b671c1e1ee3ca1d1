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

using namespace kivo;
using Status = LoginItem::Status;

namespace {

class SettingsSheetTest : public ::testing::Test
{
protected:
    SettingsSheetTest()
    {
        UrlOpener::setStandard(&opener);
        workspace.selectedWorkspace = QUuid::fromString(QStringLiteral("{6f1c2d3e-4a5b-4c6d-8e7f-0123456789ab}"));
        workspace.folder = QStringLiteral("/tmp/redirected data");
    }
    ~SettingsSheetTest() override { UrlOpener::setStandard(nullptr); }

    test::ThemeScope theme;
    test::RecordingUrlOpener opener;
    test::MemoryDefaults defaults;
    Preferences preferences{defaults};
    test::FakeLoginItem loginItem;
    test::FakeShellWorkspace workspace;
};

} // namespace

TEST_F(SettingsSheetTest, ShowsTheVersionTheProfileAndTheDataFolder)
{
    SettingsSheet sheet(workspace, loginItem, preferences);
    EXPECT_EQ(sheet.profileValue()->text(), QStringLiteral("6F1C2D3E-4A5B-4C6D-8E7F-0123456789AB"));
    EXPECT_EQ(sheet.folderValue()->text(), QStringLiteral("/tmp/redirected data"));
    EXPECT_EQ(sheet.statusValue()->text(), QStringLiteral("Off"));
    EXPECT_EQ(SettingsSheet::versionLine(QStringLiteral("1.4.2")), QStringLiteral("Kivo Ads 1.4.2"));
    EXPECT_EQ(SettingsSheet::versionLine(QString()), QStringLiteral("Kivo Ads "));
    EXPECT_EQ(sheet.width(), 600);

    // Another workspace selected meanwhile shows at once.
    workspace.selectWorkspace(QUuid::fromString(QStringLiteral("{11111111-2222-4333-8444-555555555555}")));
    EXPECT_EQ(sheet.profileValue()->text(), QStringLiteral("11111111-2222-4333-8444-555555555555"));

    sheet.websiteLink()->click();
    EXPECT_EQ(opener.opened, QList<QUrl>{Preferences::websiteURL()});
}

TEST_F(SettingsSheetTest, TheLoginButtonsAlwaysAskTheSystemAndShowItsAnswer)
{
    SettingsSheet sheet(workspace, loginItem, preferences);
    sheet.turnOnButton()->click();
    EXPECT_EQ(sheet.statusValue()->text(), QStringLiteral("Enabled"));
    EXPECT_TRUE(preferences.launchAtLogin());
    sheet.turnOnButton()->click();
    EXPECT_EQ(loginItem.registerCalls, 2) << "registered again when already on";

    sheet.turnOffButton()->click();
    sheet.turnOffButton()->click();
    EXPECT_EQ(loginItem.unregisterCalls, 2);
    EXPECT_EQ(sheet.statusValue()->text(), QStringLiteral("Off"));
    EXPECT_FALSE(preferences.launchAtLogin());
    EXPECT_EQ(workspace.error(), std::nullopt);
}

TEST_F(SettingsSheetTest, ARefusalShowsTheFixedSentenceAndKeepsTheWish)
{
    loginItem.accepts = false;
    loginItem.current = Status::requiresApproval;
    SettingsSheet sheet(workspace, loginItem, preferences);
    sheet.turnOffButton()->click();
    EXPECT_EQ(
        workspace.error(),
        QStringLiteral("Kivo Ads couldn't change how it starts at login. Check your desktop's startup settings."));
    EXPECT_TRUE(preferences.launchAtLogin());
    EXPECT_EQ(sheet.statusValue()->text(), QStringLiteral("Turned off in your desktop's startup settings"));
}

TEST_F(SettingsSheetTest, SaysWhenNotificationsAreOnButNoServiceRuns)
{
    struct Case
    {
        bool on, running, noted;
    };
    for (const Case &c : {Case{true, false, true}, Case{true, true, false}, Case{false, false, false}}) {
        preferences.setNotifyAlerts(c.on);
        NotificationService::shared().setRunning(c.running);
        SettingsSheet sheet(workspace, loginItem, preferences);
        EXPECT_EQ(!sheet.notificationsNote()->isHidden(), c.noted) << c.on << c.running;
    }

    // A service that starts while the sheet is open takes the note away.
    preferences.setNotifyAlerts(true);
    NotificationService::shared().setRunning(false);
    SettingsSheet sheet(workspace, loginItem, preferences);
    EXPECT_EQ(sheet.notificationsNote()->text(),
              QStringLiteral("No notification service is running on this desktop. Kivo Ads shows new alerts as soon as "
                             "one starts."));
    const int tall = sheet.height();
    NotificationService::shared().setRunning(true);
    EXPECT_TRUE(sheet.notificationsNote()->isHidden());
    EXPECT_LT(sheet.height(), tall);
}

TEST_F(SettingsSheetTest, DoneAndEscapeClearTheFlag)
{
    workspace.setShowingSettings(true);
    SettingsSheet sheet(workspace, loginItem, preferences);
    sheet.doneButton()->click();
    EXPECT_FALSE(workspace.showingSettings());
    workspace.setShowingSettings(true);
    sheet.reject();
    EXPECT_FALSE(workspace.showingSettings());
}
