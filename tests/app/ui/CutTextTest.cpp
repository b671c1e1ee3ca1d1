/*
 * Opens the desktop window on fixture data and checks what a user would see of it: that no label
 * is cut at several window sizes, that the sidebar scrolls on a short screen without its rows
 * overlapping, and that keyboard focus is visible wherever Tab leads. The fixture's show() brings
 * up a section and waits for its content; the helpers here then measure widget geometry or compare
 * pictures taken before and after a key. Findings are gathered as lists of strings and compared
 * with an empty list, so a failure names the offenders.
 */
#include "ads/ui/AdsContent.h"
#include "ads/ui/AdsScreen.h"
#include "alerts/SystemAlertNotifier.h"
#include "alerts/ui/AlertsScreen.h"
#include "alerts/ui/ConnectionsScreen.h"
#include "app/ShellModel.h"
#include "app/ui/DesktopWindow.h"
#include "app/ui/FixtureWindow.h"
#include "changes/ui/AdChangeViews.h"
#include "home/HomeSnapshot.h"
#include "home/SalesScreenData.h"
#include "home/ui/HomeContent.h"
#include "home/ui/HomeScreen.h"
#include "home/ui/SalesContent.h"
#include "home/ui/SalesScreen.h"
#include "insights/ui/AskContentView.h"
#include "insights/ui/AskScreen.h"
#include "insights/ui/InsightsScreen.h"
#include "kit/Error.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/ThemeScope.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/BrainScreen.h"
#include "platform/NotificationService.h"
#include "shell/ShellFakes.h"
#include "shell/ui/AppShellView.h"
#include "shell/ui/PlanCard.h"
#include "shell/ui/SidebarView.h"
#include "support/CutLabels.h"
#include "support/ManualClock.h"
#include "support/MemoryDefaults.h"
#include "support/RecordingUrlOpener.h"
#include "support/RunTask.h"
#include "support/Screenshot.h"
#include "support/TestSeams.h"
#include "support/WaitUntil.h"
#include "support/WindowKeys.h"

#include "StandInService.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

using CutTextTest = test::FixtureWindow;

} // namespace

// Open in… holds web views of the embedded browser, which widget tests run without.
TEST_F(CutTextTest, NoSectionCutsATextAtTheSmallestTheFirstOrALargeWindow)
{
    // 1040 by 660: the smallest the window gets on a 1280 by 720 screen under a panel.
    const QSize sizes[] = {QSize(1040, 660), DesktopWindow::smallestSize, DesktopWindow::initialSize,
                           QSize(1920, 1200)};
    for (const QSize size : sizes) {
        for (const ShellSection section : allShellSections) {
            if (section == ShellSection::openIn)
                continue;
            const QString name = sectionID(section) + u"-%1x%2"_s.arg(size.width()).arg(size.height());
            SCOPED_TRACE(name.toStdString());
            show(section, size);
            // A layout can hold a window above the size asked for, and the labels would then be
            // checked with more room than this case is about.
            ASSERT_EQ(window.size(), size);
            EXPECT_EQ(test::cutLabels(&window), QStringList());
            test::saveScreenshot(window.grab(), u"cut-text-"_s + name);
        }
    }
}

namespace {

// The pairs of shown widgets among `widgets` that cover each other, described.
QStringList overlaps(const QList<QWidget *> &widgets, const QWidget *root)
{
    QStringList found;
    // The widgets may have different parents, so their positions are compared only after mapping
    // them to the common root.
    const auto area = [root](const QWidget *widget) { return QRect(widget->mapTo(root, QPoint()), widget->size()); };
    const auto name = [](const QWidget *widget) {
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            return label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            return button->text().isEmpty() ? button->accessibleName() : button->text();
        return QString::fromLatin1(widget->metaObject()->className());
    };
    // With j starting after i, each pair is looked at once and no widget is compared with itself.
    // Rows that merely touch do not intersect: one of height 10 at y 0 ends at 9, and the next
    // starts at 10.
    for (qsizetype i = 0; i < widgets.size(); ++i) {
        for (qsizetype j = i + 1; j < widgets.size(); ++j) {
            if (widgets[i]->isVisibleTo(root) && widgets[j]->isVisibleTo(root)
                && area(widgets[i]).intersects(area(widgets[j])))
                found << name(widgets[i]) + u" covers "_s + name(widgets[j]);
        }
    }
    return found;
}

// WCAG's contrast ratio of two colours.
double contrast(QRgb a, QRgb b)
{
    // Each channel is made linear before weighting, since stored colour values are not
    // proportional to light. Black has luminance 0 and white 1, so the two give 1.05 / 0.05 = 21,
    // and two equal colours give 1. The larger value goes on top below, so the order of the
    // arguments does not matter.
    const auto luminance = [](QRgb rgb) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
    };
    const double one = luminance(a);
    const double two = luminance(b);
    return (std::max(one, two) + 0.05) / (std::min(one, two) + 0.05);
}

// Tabs through every stop of a window, as a keyboard user does, and names each stop whose
// taking the focus changes too few pixels around it by at least 3:1: a ring around the
// whole control changes about four times its width and height.
QStringList stopsWithoutARing(QWidget *window, const QString &where)
{
    QStringList missing;
    QList<QWidget *> visited;
    // The round ends when Tab leads back to a stop already visited or to no widget at all. The
    // limit of 400 only bounds the loop if neither happens.
    for (int step = 0; step < 400; ++step) {
        // Taken before the key, so that the difference from the next picture is what moving the
        // focus has drawn.
        const QImage before = window->grab().toImage();
        test::typeKey(window, Qt::Key_Tab);
        // The focus change and the repaint it causes have to be processed before the second
        // picture is taken.
        test::drainEvents();
        QWidget *focused = QApplication::focusWidget();
        if (!focused || visited.contains(focused))
            break;
        visited << focused;
        const QImage after = window->grab().toImage();
        // The pictures are in device pixels and the widget geometry in logical ones: at a ratio of
        // 2, x 10 in the window is pixel 20.
        const qreal ratio = after.devicePixelRatio();
        // The margin of 4 takes in a ring drawn outside the control. Clipping to the window keeps
        // the pixel reads inside the pictures when the control sits at an edge.
        const QRect area =
            QRect(focused->mapTo(window, QPoint()), focused->size()).adjusted(-4, -4, 4, 4).intersected(window->rect());
        int changed = 0;
        for (int y = int(area.top() * ratio); y <= int(area.bottom() * ratio); ++y) {
            for (int x = int(area.left() * ratio); x <= int(area.right() * ratio); ++x) {
                if (contrast(before.pixel(x, y), after.pixel(x, y)) >= 3.0)
                    ++changed;
            }
        }
        // A 100 by 30 button has to show at least 130 strongly changed pixels. A ring one pixel
        // thick around it has about 260 and passes, while a faint tint passes nothing, however
        // large, as its contrast stays under 3.
        if (changed < focused->width() + focused->height()) {
            const QString name = focused->accessibleName().isEmpty()
                                     ? QString::fromLatin1(focused->metaObject()->className())
                                     : focused->accessibleName();
            missing << u"%1: %2 (%3 pixels)"_s.arg(where, name).arg(changed);
            test::saveScreenshot(QPixmap::fromImage(after), u"focus-missing-%1-%2"_s.arg(where).arg(visited.size()));
        }
    }
    // Without this, a window in which Tab does nothing would return an empty list and look as if
    // every stop had its ring.
    EXPECT_GT(visited.size(), 1) << where.toStdString() << ": Tab reached no control";
    return missing;
}

} // namespace

// 1080p at 200 % is 960 by 540; under Wayland's bars, with Qt's own title bar and the menu
// bar, the sidebar has some 400 of its height. Its rows keep theirs, and it scrolls.
TEST_F(CutTextTest, OnAShortScreenTheSidebarScrollsAndNothingInItOverlaps)
{
    show(ShellSection::home, QSize(960, 430));
    ASSERT_EQ(window.size(), QSize(960, 430));
    SidebarView *sidebar = view->sidebar();
    // The plan card is there only after its data has arrived, and its lines are measured below.
    ASSERT_TRUE(test::waitUntil([sidebar] { return sidebar->planCard() && sidebar->planCard()->isVisible(); }));
    test::drainEvents();
    test::saveScreenshot(window.grab(), u"cut-text-sidebar-960x430"_s);
    EXPECT_EQ(test::cutLabels(sidebar), QStringList());

    QList<QWidget *> rows;
    // Direct children only: a nested widget lies within its parent and would be reported as an
    // overlap.
    for (QObject *child : sidebar->children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            rows << widget;
    }
    EXPECT_EQ(overlaps(rows, sidebar), QStringList());
    QList<QWidget *> planLines;
    // This search goes down through all levels, so containers are left out and only the labels and
    // buttons are compared.
    for (QWidget *line : sidebar->planCard()->findChildren<QWidget *>()) {
        if (qobject_cast<QLabel *>(line) || qobject_cast<QAbstractButton *>(line))
            planLines << line;
    }
    // With fewer than two lines there would be no pair to compare, and the check for overlaps
    // would pass on nothing.
    ASSERT_GE(planLines.size(), 3);
    EXPECT_EQ(overlaps(planLines, sidebar), QStringList());

    // What does not fit is reached by scrolling, to the account row at the end.
    auto *scroll = view->findChild<QScrollArea *>(u"sidebarScroll"_s);
    ASSERT_NE(scroll, nullptr);
    // A maximum above 0 means that the content is taller than the viewport, so this size really
    // does need scrolling.
    EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0);
    scroll->ensureWidgetVisible(sidebar->settingsButton());
    // The button has to lie in the viewport with its whole rectangle; one scrolled in halfway
    // fails.
    EXPECT_TRUE(scroll->viewport()->rect().contains(
        QRect(sidebar->settingsButton()->mapTo(scroll->viewport(), QPoint()), sidebar->settingsButton()->size())));
}

using SectionFocusTest = CutTextTest;

TEST_F(SectionFocusTest, EveryStopOfEverySectionAndSheetDrawsARing)
{
    QStringList missing;
    for (const ShellSection section : allShellSections) {
        if (section == ShellSection::openIn)
            continue;
        show(section, DesktopWindow::initialSize);
        // The focus widget is that of the active window, so Tab can be followed only once this
        // window is active.
        ASSERT_TRUE(test::activate(&window));
        missing << stopsWithoutARing(&window, sectionID(section));
    }

    shell.workspace().setShowingSettings(true);
    test::drainEvents();
    QWidget *sheet = nullptr;
    // The settings open as a top-level window of their own, not inside the desktop window, so they
    // are found by title among the visible ones.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == u"Settings"_s)
            sheet = top;
    }
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(test::activate(sheet));
    missing << stopsWithoutARing(sheet, u"settings"_s);
    shell.workspace().setShowingSettings(false);
    test::drainEvents();

    // Compared once at the end, so that one run lists the missing rings of all sections and of the
    // settings together.
    EXPECT_EQ(missing, QStringList());
}
