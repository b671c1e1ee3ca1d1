#include "app/ui/SheetFit.h"

#include "app/ui/DesktopWindow.h"
#include "session/PelorinAccount.h"
#include "shell/SheetFlags.h"
#include "shell/ui/AccountSheet.h"
#include "support/FakeAccountPage.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/TestCopy.h"
#include "support/WaitUntil.h"
#include "support/XvfbDisplay.h"

#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

// Set in the copy of the test that runs on the X display: the screen's size in pixels.
const char *const screenVariable = "KIVO_TEST_SHEET_SCREEN";

// The current test in a copy of this program on an X server of `screen` pixels with a
// window manager, at `scale`; nothing without a display.
std::optional<std::pair<int, QString>> runOnX(QSize screen, const QString &scale)
{
    XvfbDisplay display;
    if (!display.start(screen) || !display.startWindowManager() || !XvfbDisplay::installed(u"xwininfo"_s))
        return std::nullopt;
    QProcessEnvironment environment = display.environment(QProcessEnvironment::systemEnvironment());
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    environment.insert(QString::fromLatin1(screenVariable), u"%1x%2"_s.arg(screen.width()).arg(screen.height()));
    if (auto run = runInCopy(environment))
        return run;
    return std::pair{-1, u"the copy on the X display did not end"_s};
}

} // namespace

// 1366 by 768 at 125 % leaves 1093 by 614 points, 1920 by 1080 at 200 % 960 by 540: the
// sheet's 840 by 650 and its title bar do not fit either.
TEST(SheetFitTest, TheAccountSheetWithItsTitleBarFitsASmallScreenAtALargeScale)
{
    const QString screenText = qEnvironmentVariable(screenVariable);
    if (screenText.isEmpty()) {
        for (const auto &[screen, scale] :
             {std::pair{QSize(1366, 768), u"1.25"_s}, std::pair{QSize(1920, 1080), u"2"_s}}) {
            SCOPED_TRACE(scale.toStdString());
            const auto run = runOnX(screen, scale);
            if (!run)
                GTEST_SKIP() << "no X server (Xvfb) with a window manager (openbox) here";
            const auto &[code, output] = *run;
            EXPECT_EQ(code, 0) << output.toStdString();
            EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test"_s)) << output.toStdString();
        }
        return;
    }

    const QStringList sides = screenText.split(u'x');
    const QRect screen(0, 0, sides.value(0).toInt(), sides.value(1).toInt());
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
    const QString id = QString::number(sheet->winId());
    std::optional<QRect> frame;
    const bool fits = waitUntil([&] {
        frame = display.framed(id);
        return frame && frame->height() > 0 && screen.contains(*frame);
    });
    ASSERT_TRUE(frame.has_value()) << "the window manager never framed the sheet";
    EXPECT_TRUE(fits) << frame->x() << "," << frame->y() << " " << frame->width() << "x" << frame->height();
    // As wide as designed where the screen has the room; never larger than designed.
    EXPECT_EQ(sheet->width(), AccountSheet::designedSize.width());
    EXPECT_LE(sheet->height(), AccountSheet::designedSize.height());
    EXPECT_TRUE(sheet->doneButton()->isVisible());
    sheet->reject();
}
