/*
 * Runs a ShellModel on a real WorkspaceModel and its settings file, joined by
 * DesktopShellWorkspace and SignedInShellAccount, while the account page, the clock and the seams
 * are test objects. A choice made on the shell passes through the workspace adapter into the
 * store's settings and from there to desktop.json in a temporary directory, where the tests read
 * it back. The adapter and the tests work on the same store, so a test can also change the
 * settings underneath the shell. The file may be written after the call that made the choice has
 * returned, so most checks of it flush the store first.
 */
#include "shell/DesktopShellWorkspace.h"

#include "alerts/AlertsCenter.h"
#include "app/ShellModel.h"
#include "platform/JsonFileDefaults.h"
#include "platform/PrivateFiles.h"
#include "shell/SignedInShellAccount.h"
#include "support/FakeAccountPage.h"
#include "support/Fixture.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/TestSeams.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace std::chrono_literals;

namespace {

// The shell on the real workspace model, desktop settings file and account.
class DesktopShellWorkspaceTest : public ::testing::Test
{
protected:
    // Builds the chain from the inside out, because each object takes a reference to ones made
    // before it: account, model, adapters, then the shell. The responder is set before the page is
    // handed over, so the first request already finds its answer.
    DesktopShellWorkspaceTest()
    {
        WorkspaceModel::Services services;
        page = new test::FakeAccountPage;
        page->responder = [](const test::FakeAccountPage::Call &call) -> std::optional<QJsonValue> {
            if (call.path() == "/auth/me"_L1)
                return test::fetchResult(200, R"({"id":"u1","name":"Ana","email":"ana@example.com"})");
            if (call.path() == "/brands"_L1)
                return test::fetchResult(200,
                                         R"({"data":[{"brand_id":"b1","name":"One"},{"brand_id":"b2","name":"Two"}]})");
            if (call.path() == "/alerts"_L1)
                return test::fetchResult(200, test::fixture(u"alerts"_s, u"alerts.json"_s));
            return std::nullopt;
        };
        pelorin = std::make_unique<PelorinAccount>(page, PelorinAccount::SessionTiming{}, clock);
        model = std::make_unique<WorkspaceModel>(std::make_unique<DesktopStore>(root()), *pelorin, clock,
                                                 std::move(services));
        workspace = std::make_unique<DesktopShellWorkspace>(*model);
        account = std::make_unique<SignedInShellAccount>(*pelorin);
        shell = std::make_unique<ShellModel>(*workspace, *account, seams, clock);
        // Comes last, once the shell exists. The clock is manual, so whatever waits on it stays
        // pending until the 250 ms are added.
        page->finishLoad();
        clock.advance(250ms);
    }

    // A folder of its own below the temporary directory, so a test can delete it whole and leave
    // config/defaults.json alone.
    QString root() const { return dir.filePath(u"data"_s); }

    // Reads the disk afresh at each call. If the file can't be opened the object is empty, and a
    // lookup gives an empty string or 0, so the comparison fails instead of crashing.
    QJsonObject file() const
    {
        QFile in(root() + u"/desktop.json"_s);
        return in.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(in.readAll()).object() : QJsonObject();
    }

    // Declared first, so destroyed last: members go in reverse order, and the directory has to
    // outlast the objects that write into it. By the same rule the shell goes before the adapters,
    // the model and the account it refers to.
    QTemporaryDir dir;
    // The settings file of a real run.
    JsonFileDefaults defaults{dir.filePath(u"config/defaults.json"_s)};
    test::TestSeams seams{defaults};
    test::ManualClock clock;
    test::FakeAccountPage *page = nullptr;
    std::unique_ptr<PelorinAccount> pelorin;
    std::unique_ptr<WorkspaceModel> model;
    std::unique_ptr<DesktopShellWorkspace> workspace;
    std::unique_ptr<SignedInShellAccount> account;
    std::unique_ptr<ShellModel> shell;
};

} // namespace

TEST_F(DesktopShellWorkspaceTest, TheSelectedBusinessAndThePeriodAreSavedInTheDesktopSettings)
{
    // A precondition: the brands come with the sign-in, and business() is dereferenced on the next
    // line.
    ASSERT_EQ(account->sessionState(), AccountSessionState::signedIn);
    EXPECT_EQ(shell->business()->brandID, u"b1"_s);
    int announced = 0;
    QObject::connect(model.get(), &WorkspaceModel::changed, [&] { ++announced; });

    shell->selectBusiness(u"b2"_s);
    EXPECT_EQ(shell->business()->brandID, u"b2"_s);
    // The write may still be under way; flush waits for it before the file is read.
    model->store().flush();
    EXPECT_EQ(file().value(u"selectedBrandID"_s).toString(), u"b2"_s);
    // Checked before the period changes, so the count covers the business switch alone: one
    // announcement for choosing and saving together.
    EXPECT_EQ(announced, 1);

    shell->setDays(30);
    EXPECT_EQ(model->store().settings().reportDays, 30);
    model->store().flush();
    EXPECT_EQ(file().value(u"reportDays"_s).toInt(), 30);
}

TEST_F(DesktopShellWorkspaceTest, TheStoredReportPeriodReachesTheWindow)
{
    // A stored 14 comes out as 7, while 30 and 1 are kept, so the window does not take over every
    // number it finds.
    for (const auto &[stored, expected] : {std::pair{14, 7}, std::pair{30, 30}, std::pair{1, 1}}) {
        model->store().settings().reportDays = stored;
        model->store().save();
        // As the next launch finds it.
        model->store().settings() = DesktopStore(root()).settings();
        // Built inside the loop, because the stored period has to be picked up by a new shell; the
        // fixture's own shell was made before these edits.
        ShellModel window(*workspace, *account, seams, clock);
        EXPECT_EQ(window.days(), expected) << stored;
    }
}

TEST_F(DesktopShellWorkspaceTest, AFailedSaveShowsWhyAndTheChoiceHoldsForThisRun)
{
    // Takes away the folder that desktop.json belongs in, so the save below fails.
    ASSERT_TRUE(QDir(root()).removeRecursively());
    shell->selectBusiness(u"b2"_s);
    EXPECT_EQ(shell->business()->brandID, u"b2"_s);
    // selectBusiness can return before the write has failed, so the error is waited for. The
    // assertion also guards the dereference below.
    ASSERT_TRUE(test::waitUntil([this] { return model->error().has_value(); }));
    EXPECT_FALSE(model->error()->isEmpty());
    EXPECT_EQ(workspace->error(), model->error());
}

// A business or period chosen starts its reads at once: the settings file is written
// and synced while they run, not before.
TEST_F(DesktopShellWorkspaceTest, AChoiceDoesNotWaitForTheDisk)
{
    QSemaphore disk;
    // The hook is called at the steps of a file write, and returning 0 lets the step go on. It
    // holds the semaphore by reference, so it has to be removed before this test returns.
    PrivateFiles::setFault([&disk](PrivateFiles::Step step) {
        // Holds up the sync step alone, for 5 seconds at most, so a missing permit slows the test
        // but can't hang it.
        if (step == PrivateFiles::Step::sync)
            disk.tryAcquire(1, 5000);
        return 0;
    });
    QElapsedTimer took;
    took.start();
    shell->selectBusiness(u"b2"_s);
    shell->setDays(30);
    // The limit lies below the 5 second hold: if either choice had waited for even one sync, at
    // least 5000 ms would have passed.
    EXPECT_LT(took.elapsed(), 4000) << "the window waited for the disk";
    EXPECT_EQ(shell->business()->brandID, u"b2"_s);
    EXPECT_EQ(shell->days(), 30);
    // Has to come before the flush, which would otherwise sit through the 5 second waits.
    disk.release(8);
    model->store().flush();
    PrivateFiles::setFault({});
    EXPECT_EQ(file().value(u"selectedBrandID"_s).toString(), u"b2"_s);
    EXPECT_EQ(file().value(u"reportDays"_s).toInt(), 30);
}

TEST_F(DesktopShellWorkspaceTest, WithoutASavedBusinessTheSelectedWorkspacesBusinessIsChosen)
{
    // Both edits are made in memory and not saved. b2 is the second brand, so getting it shows
    // that the workspace's own brand was used and not the first of the list.
    model->store().settings().selectedBrandID.reset();
    model->store().settings().selected().pelorinBrandID = u"b2"_s;
    EXPECT_EQ(workspace->workspaceBrandID(), u"b2"_s);
    EXPECT_EQ(shell->business()->brandID, u"b2"_s);
}

TEST_F(DesktopShellWorkspaceTest, ThePaletteAndTheSettingsSheetReadTheRealWorkspaces)
{
    BrowserWorkspace launch;
    launch.id = QUuid::createUuid();
    launch.name = u"Launch week"_s;
    // Added behind the workspace that the settings already hold, so it is found at index 1 and the
    // first one stays selected.
    model->store().settings().workspaces.append(launch);
    const QUuid first = model->store().settings().workspaces.first().id;

    const auto named = workspace->workspaces();
    ASSERT_EQ(named.size(), 2);
    EXPECT_EQ(named.at(1), std::pair(launch.id, launch.name));
    EXPECT_EQ(workspace->selectedWorkspaceID(), first);
    EXPECT_EQ(workspace->dataFolder(), root());

    shell->perform(QuickSwitcher::Target::toWorkspace(launch.id));
    EXPECT_EQ(workspace->selectedWorkspaceID(), launch.id);
    EXPECT_EQ(shell->section(), ShellSection::openIn);
    // Read without a flush, unlike the business and the period: the file has to hold the new
    // workspace by the time perform returns. Case is levelled on both sides, so only the id
    // counts.
    EXPECT_EQ(file().value(u"selectedWorkspace"_s).toString().toUpper(),
              launch.id.toString(QUuid::WithoutBraces).toUpper());

    // Counting starts after the workspace switch, so the 1 below belongs to the settings sheet
    // alone.
    int announced = 0;
    QObject::connect(workspace.get(), &ShellWorkspace::changed, [&] { ++announced; });
    EXPECT_FALSE(workspace->sheets().showingSettings());
    workspace->setShowingSettings(true);
    EXPECT_TRUE(workspace->sheets().showingSettings());
    EXPECT_EQ(announced, 1);
    EXPECT_FALSE(workspace->sheets().showingAccount());
    workspace->showAccount();
    EXPECT_TRUE(workspace->sheets().showingAccount());

    EXPECT_EQ(account->userName(), u"Ana"_s);
    EXPECT_EQ(account->statusTitle(), u"Connected"_s);
}

// Each write syncs to the disk. A tray refresh that finds what it found before, the tray
// storing the business and period it already stored, and a business chosen again in the
// window write nothing; a business switch writes once.
TEST_F(DesktopShellWorkspaceTest, OnlyWhatChangedIsWritten)
{
    // Counts the replace step alone, so a write that passes through several steps is counted once.
    int writes = 0;
    PrivateFiles::setFault([&writes](PrivateFiles::Step step) {
        writes += step == PrivateFiles::Step::replace ? 1 : 0;
        return 0;
    });
    const auto refresh = [this] {
        test::runTask(shell->alerts().refresh({u"b1"_s, u"b2"_s}, {}));
        // What the tray stores after each of its refreshes.
        seams.preferences.setPeriod(seams.preferences.period());
        // This key belongs to the defaults file and ends in a small d; the selectedBrandID read at
        // the end is the one in desktop.json.
        defaults.setValue(u"selectedBrandId"_s, u"b1"_s);
    };
    refresh();
    // The base line: the ten refreshes that follow are measured as the difference from it.
    const int first = writes;
    EXPECT_GT(first, 0) << "the first refresh stores what it has seen";
    for (int i = 0; i < 10; ++i)
        refresh();
    EXPECT_EQ(writes - first, 0) << "ten tray refreshes";

    writes = 0;
    for (int i = 0; i < 10; ++i) {
        // b1 is current at the start, so even rounds go to b2 and odd rounds back to b1. The first
        // call of a round is a real switch and the second a repeat, which makes ten writes for
        // twenty calls and ends on b1.
        const QString next = i % 2 == 0 ? u"b2"_s : u"b1"_s;
        shell->selectBusiness(next);
        shell->selectBusiness(next);
    }
    // Lets pending writes finish, so that the count is final and the hook is idle when it is
    // removed.
    model->store().flush();
    EXPECT_EQ(writes, 10) << "ten switches, each business chosen twice";
    PrivateFiles::setFault({});
    EXPECT_EQ(file().value(u"selectedBrandID"_s).toString(), u"b1"_s);
}
