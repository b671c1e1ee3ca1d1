#include "app/ui/FixtureWindow.h"

#include <QApplication>

using namespace kivo;

namespace {

using SectionSwitchTest = test::FixtureWindow;

} // namespace

// What a section builds goes with it: a widget left without a parent stays, with its
// style-sheet polish, for the rest of the run. Open in… holds web views, which widget
// tests run without.
TEST_F(SectionSwitchTest, SwitchingSectionsLeavesNothingBehind)
{
    const auto round = [this] {
        for (const ShellSection section : allShellSections) {
            if (section != ShellSection::openIn)
                show(section, DesktopWindow::initialSize);
            // The screen left goes as the event loop would let it go.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    };
    // The first round makes what is made once.
    round();
    const qsizetype windows = QApplication::topLevelWidgets().size();
    const qsizetype objects = window.findChildren<QObject *>().size();
    round();
    round();
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
    EXPECT_EQ(window.findChildren<QObject *>().size(), objects);
}
