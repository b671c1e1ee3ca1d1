#include "app/ui/SheetFit.h"

#include "ads/ui/AdDetailView.h"
#include "app/ui/DesktopWindow.h"
#include "changes/AdChanges.h"
#include "changes/AdChangesFixtures.h"
#include "changes/ChangeReviewModel.h"
#include "changes/ui/ChangeReviewView.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/ThemeScope.h"
#include "session/PelorinAccount.h"
#include "shell/SheetFlags.h"
#include "shell/ui/AccountSheet.h"
#include "support/FakeAPI.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/WaitUntil.h"
#include "support/WindowKeys.h"
#include "support/XvfbDisplay.h"

#include <QLayout>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

// Set in the copy of the test that runs on the X display: the screen's size in pixels.
const char *const screenVariable = "KIVO_TEST_SHEET_SCREEN";

// Waits for the window manager to frame the sheet, then for the frame to lie on the screen.
testing::AssertionResult framedOnScreen(const XvfbDisplay &display, const QWidget &sheet, const QRect &screen)
{
    const QString id = QString::number(sheet.winId());
    std::optional<QRect> frame;
    const bool fits = waitUntil([&] {
        frame = display.framed(id);
        return frame && frame->height() > 0 && screen.contains(*frame);
    });
    if (!frame)
        return testing::AssertionFailure() << "the window manager never framed the sheet";
    if (!fits)
        return testing::AssertionFailure() << "framed off the screen at " << frame->x() << "," << frame->y() << " "
                                           << frame->width() << "x" << frame->height();
    return testing::AssertionSuccess();
}

} // namespace

// 1366 by 768 at 125 % leaves 1093 by 614 points, 1920 by 1080 at 200 % 960 by 540: the
// sheet's 840 by 650 and its title bar do not fit either.
TEST(SheetFitTest, TheAccountSheetWithItsTitleBarFitsASmallScreenAtALargeScale)
{
    const QRect screen = screenFromEnvironment(screenVariable);
    if (screen.isEmpty()) {
        if (!passesOnScreens({{QSize(1366, 768), u"1.25"_s}, {QSize(1920, 1080), u"2"_s}}, screenVariable))
            GTEST_SKIP() << "no X server (Xvfb) with a window manager (openbox) here";
        return;
    }

    const XvfbDisplay display(qEnvironmentVariable("DISPLAY"));
    MemoryDefaults defaults;
    DesktopWindow window(defaults);
    window.present();
    ASSERT_TRUE(waitUntil([&] { return display.framed(QString::number(window.winId())).has_value(); }));

    ManualClock clock;
    PelorinAccount account(new FakeAccountPage, PelorinAccount::SessionTiming{}, clock);
    SheetFlags sheets;
    auto *sheet = new AccountSheet(sheets, account, &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    SheetFit::attach(*sheet, AccountSheet::designedSize);
    sheet->open();
    ASSERT_TRUE(framedOnScreen(display, *sheet, screen));
    // As wide as designed where the screen has the room; never larger than designed.
    EXPECT_EQ(sheet->width(), AccountSheet::designedSize.width());
    EXPECT_LE(sheet->height(), AccountSheet::designedSize.height());
    EXPECT_TRUE(sheet->doneButton()->isVisible());
    sheet->reject();
}

// 1366 by 768 at 125 %: the campaign sheet with a change review open is taller than the
// 614 points the screen has. It fits, and its body scrolls: End brings the last control
// wholly into view.
TEST(SheetFitTest, TheCampaignSheetWithAReviewOpenFitsAndScrollsToItsLastControl)
{
    const char *const variable = "KIVO_TEST_CAMPAIGN_SHEET_SCREEN";
    const QRect screen = screenFromEnvironment(variable);
    if (screen.isEmpty()) {
        if (!passesOnScreens({{QSize(1366, 768), u"1.25"_s}}, variable))
            GTEST_SKIP() << "no X server (Xvfb) with a window manager (openbox) here";
        return;
    }

    ThemeScope theme;
    const XvfbDisplay display(qEnvironmentVariable("DISPLAY"));
    MemoryDefaults defaults;
    DesktopWindow window(defaults);
    window.present();
    ASSERT_TRUE(waitUntil([&] { return display.framed(QString::number(window.winId())).has_value(); }));

    FakeAPI api;
    ChangeReviewModel review(*AdChanges::change(changesFixture(u"preview.json"_s)), api);
    AdChangeSlots slots;
    slots.campaignPanel = [&review](const AdRow &, std::shared_ptr<QObject> &) {
        return new ChangeReviewView(&review);
    };
    AdRow row;
    row.id = u"120210000000001"_s;
    row.name = u"A very long campaign name that has to wrap inside the sheet instead of being cut off"_s;
    row.status = AdRow::Status::active;
    row.spend = 900;
    row.verdict = AdRow::Verdict::wasting;
    row.reason = u"₹900 spent with no orders reported by Meta over the last seven days, while the ad set's "
                 "frequency kept climbing and its cost per click doubled."_s;
    auto *sheet = new AdDetailView(row, u"INR"_s, slots, {}, {}, &window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    const int wanted = sheet->layout()->totalHeightForWidth(AdDetailView::sheetWidth);
    sheet->show();
    ASSERT_TRUE(framedOnScreen(display, *sheet, screen));
    EXPECT_LT(sheet->height(), wanted) << "the sheet would fit without scrolling; the test shows nothing";

    ExternalButton *last = sheet->managerButton();
    ASSERT_TRUE(last);
    const auto wholeInView = [last] { return last->visibleRegion().boundingRect() == last->rect(); };
    EXPECT_FALSE(wholeInView());
    ASSERT_TRUE(activate(sheet));
    typeKey(sheet, Qt::Key_End);
    EXPECT_TRUE(waitUntil(wholeInView));
    typeKey(sheet, Qt::Key_Home);
    EXPECT_TRUE(waitUntil([&] { return !wholeInView(); }));
    sheet->reject();
}
