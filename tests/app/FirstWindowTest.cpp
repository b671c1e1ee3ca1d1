#include "app/FirstWindow.h"

#include "menubar/PopoverStore.h"
#include "support/FakePopoverReader.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace kivo {
namespace {

using State = PopoverStore::SessionState;

const QList<Brand> oneBrand{Brand{u"b1"_s, u"Alpha"_s, {}, {}}};

class FirstWindowTest : public ::testing::Test
{
protected:
    std::unique_ptr<FirstWindow> gate(bool trayShown)
    {
        return std::make_unique<FirstWindow>(trayShown, store, clock, [this] { ++opened; });
    }

    test::FakePopoverReader reader;
    test::ManualClock clock;
    PopoverStore store{reader,
                       u"b1"_s,
                       MetricPeriod::today,
                       [] { return std::optional<QString>(); },
                       [](const std::optional<QString> &, MetricPeriod) {},
                       [] { return std::optional<QString>(u"EUR"_s); },
                       clock};
    int opened = 0;
};

} // namespace

TEST_F(FirstWindowTest, WithoutATrayTheWindowOpensAsTheLoopStarts)
{
    store.update(State::restoring, {}, std::nullopt);
    const auto first = gate(false);
    EXPECT_EQ(opened, 0) << "not while the launch is still building";
    test::drainEvents();
    EXPECT_EQ(opened, 1);
}

// The tray's first figure is in before the window is built and drawn, and the window then
// follows on its own; what settles the tray otherwise (a failure, no session) lets it too.
TEST_F(FirstWindowTest, WithATrayTheWindowWaitsForTheTraysFirstState)
{
    store.update(State::restoring, {}, std::nullopt);
    const auto first = gate(true);
    store.update(State::signedIn, oneBrand, std::nullopt);
    reader.hold = true;
    auto loading = store.load();
    test::drainEvents();
    EXPECT_EQ(store.phase().kind, PopoverPhase::Kind::firstLoad);
    EXPECT_EQ(opened, 0);
    reader.pending.first()->release();
    EXPECT_EQ(store.phase().kind, PopoverPhase::Kind::ready);
    EXPECT_EQ(opened, 0) << "after the tray has drawn its figure";
    test::drainEvents();
    EXPECT_EQ(opened, 1);
    clock.advance(FirstWindow::longest);
    test::drainEvents();
    EXPECT_EQ(opened, 1) << "once";

    opened = 0;
    store.clear();
    store.update(State::restoring, {}, std::nullopt);
    const auto signedOut = gate(true);
    test::drainEvents();
    EXPECT_EQ(opened, 0);
    store.update(State::signedOut, {}, std::nullopt);
    test::drainEvents();
    EXPECT_EQ(opened, 1);
}

TEST_F(FirstWindowTest, ATrayThatTakesLongOrAWindowOpenedMeanwhileEndsTheWait)
{
    store.update(State::restoring, {}, std::nullopt);
    const auto first = gate(true);
    clock.advance(FirstWindow::longest - std::chrono::milliseconds(1));
    test::drainEvents();
    EXPECT_EQ(opened, 0);
    clock.advance(std::chrono::milliseconds(1));
    test::drainEvents();
    EXPECT_EQ(opened, 1);

    // The user opened the window from the tray first: the launch does not open it again
    // (after the user may have closed it).
    opened = 0;
    const auto second = gate(true);
    second->forgo();
    store.update(State::signedOut, {}, std::nullopt);
    clock.advance(FirstWindow::longest);
    test::drainEvents();
    EXPECT_EQ(opened, 0);
}

} // namespace kivo
