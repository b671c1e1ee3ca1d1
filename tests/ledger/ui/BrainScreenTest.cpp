/*
 * Drives the Brain screen through the fixture's shell, with a backend that answers from fixture
 * files, so a click can be followed down to the requests and the state it causes. The constructor
 * fills in the answers and enters the Brain section. A test then signs in, builds a screen and
 * runs a reload, in that order, before it looks at loaded content. The shell outlives the screens,
 * so a test can drop one screen and build the next on the same state.
 */
#include "ledger/ui/BrainScreen.h"

#include "../LedgerFixtures.h"
#include "app/ui/DesktopWindow.h"
#include "kit/ui/Input.h"
#include "ledger/BrainDisplay.h"
#include "ledger/BrainStore.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/DecisionLogView.h"
#include "ledger/ui/Segments.h"
#include "shell/ui/AppShellView.h"
#include "shell/ui/SectionView.h"
#include "shell/ui/ShellViewFixture.h"
#include "support/RunTask.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

class BrainScreenTest : public test::ShellViewFixture
{
protected:
    BrainScreenTest()
    {
        // The first entry spells out std::pair so that the list's element type can be deduced; the
        // others can then be plain braces.
        for (const auto &[path, fixture] : {std::pair{u"/brain/recovery/readiness"_s, u"readiness.json"_s},
                                            {u"/brain/ledger/overview"_s, u"overview.json"_s},
                                            {u"/brain/ledger/crosscheck"_s, u"crosscheck.json"_s},
                                            {u"/brain/ledger/decisions"_s, u"decisions.json"_s}}) {
            // The recorded answers name their own business; here it is the fixture shop's.
            account.backend.answer(path,
                                   test::ledgerFixture(fixture).replace("brand-1", test::shopOne.brandID.toUtf8()));
        }
        shell.setSection(ShellSection::brain);
    }

    // The caller owns the screen and may destroy it before the shell, which it refers to. It is
    // shown at once because visibility checks and layout need a visible window.
    std::unique_ptr<BrainScreen> screen()
    {
        auto view = std::make_unique<BrainScreen>(shell, shell.brain());
        view->resize(1100, 900);
        view->show();
        return view;
    }

    QStringList paths() const
    {
        QStringList result;
        for (const auto &request : account.backend.requests)
            result << request.path;
        return result;
    }
};

} // namespace

TEST_F(BrainScreenTest, ShowsTheLedgerOfTheSelectedBusiness)
{
    account.signIn({test::shopOne});
    auto view = screen();
    // Nothing has been loaded at this point, so the content has to show its progress state until
    // the reload below has run.
    ASSERT_TRUE(view->content());
    EXPECT_FALSE(view->content()->progress()->isHidden());

    test::runTask(shell.reload(false));
    EXPECT_FALSE(view->content()->loaded()->isHidden());
    EXPECT_TRUE(view->content()->summaryLabel()->text().contains(u"calls on Shop One campaigns"_s));
    EXPECT_EQ(view->content()->rangeControl()->selectedValue(), u"all"_s);
    test::drainEvents();
    screenshot(*view, u"brain-screen"_s);
}

TEST_F(BrainScreenTest, FitsTheSmallestWindowWithoutScrollingSideways)
{
    account.signIn({test::shopOne});
    auto view = screen();
    test::runTask(shell.reload(false));
    // The resize comes after the reload, so the width is tested against loaded content. The width
    // is what the smallest window leaves for the detail area.
    view->resize(AppShellView::detailWidth(DesktopWindow::smallestSize.width()), DesktopWindow::smallestSize.height());
    test::drainEvents();
    EXPECT_FALSE(view->frame()->scrollArea()->horizontalScrollBar()->isVisible());
}

// The window lets its screens go in the tray: the next Brain screen's log shows the search
// being typed, not yet submitted; entering the section anew shows the search in force.
TEST_F(BrainScreenTest, TheSearchBeingTypedOutlivesTheScreenButNotALeftSection)
{
    account.signIn({test::shopOne});
    auto view = screen();
    test::runTask(shell.reload(false));
    view->content()->decisionLog()->searchField()->setText(u"budget"_s);
    // The old screen is destroyed before its successor is built, so the typed text has to survive
    // somewhere other than in the widget.
    view.reset();
    view = screen();
    test::drainEvents();
    EXPECT_EQ(view->content()->decisionLog()->searchField()->text(), u"budget"_s);
    EXPECT_EQ(shell.brain().filters().search, QString()) << "nothing was submitted";

    view.reset();
    shell.setSection(ShellSection::home);
    shell.setSection(ShellSection::brain);
    view = screen();
    test::drainEvents();
    EXPECT_EQ(view->content()->decisionLog()->searchField()->text(), QString());
}

TEST_F(BrainScreenTest, RequestsReachTheStoreTheShellAndTheBrowser)
{
    account.signIn({test::shopOne});
    auto view = screen();
    test::runTask(shell.reload(false));
    // Dropping the requests of the first load leaves just those the next click causes. The
    // comparison below also fixes their order, and readiness is not among them.
    account.backend.requests.clear();

    test::click(view->content()->rangeControl()->segments()[1]);
    EXPECT_EQ(paths(),
              (QStringList{u"/brain/ledger/overview"_s, u"/brain/ledger/crosscheck"_s, u"/brain/ledger/decisions"_s}));
    EXPECT_EQ(shell.brain().range(), BrainLedger::Range::d30);
    EXPECT_EQ(view->content()->rangeControl()->selectedValue(), u"30"_s);

    account.backend.requests.clear();
    DecisionLogView *log = view->content()->decisionLog();
    test::click(log->whatControl()->segments()[4]);
    EXPECT_EQ(paths(), QStringList{u"/brain/ledger/decisions"_s});
    // One click on the fifth segment sets both the first filter and the second, to kept and hold.
    EXPECT_EQ(shell.brain().filters(), (BrainLedger::Filters{u"kept"_s, u"hold"_s, u""_s}));
    ASSERT_TRUE(log->moreButton());
    test::click(log->moreButton());
    EXPECT_EQ(shell.brain().shown(), 50);

    // Retry reloads the whole section, fresh or not.
    account.backend.requests.clear();
    Q_EMIT view->content()->retryRequested();
    test::drainEvents();
    EXPECT_TRUE(paths().contains(u"/brain/recovery/readiness"_s));

    test::click(view->content()->webLink());
    EXPECT_EQ(opener.opened, QList<QUrl>{BrainDisplay::brainPage()});
}
