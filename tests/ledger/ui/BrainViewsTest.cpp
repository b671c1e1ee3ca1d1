/*
 * Hands states and models straight to the Brain's widgets and checks what they show and which
 * signals they emit. No store answers those signals, so a widget that changed its own selection
 * after a click would be caught here. The helpers build pages and a loaded model from the ledger
 * fixtures, and tests then alter those copies to reach a particular state. Several tests call the
 * same setter repeatedly on one widget, so the order of the calls matters: they also check what is
 * kept or replaced between two states.
 */
#include "kit/ui/Input.h"
#include "kit/ui/ThemeScope.h"

#include "../LedgerFixtures.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/ProgressSpinner.h"
#include "kit/ui/SectionBox.h"
#include "ledger/BrainStore.h"
#include "ledger/ui/BrainContent.h"
#include "ledger/ui/DecisionLogView.h"
#include "ledger/ui/DecisionRowView.h"
#include "ledger/ui/Segments.h"
#include "ledger/ui/WeekBars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::BrainLedger;

namespace {

// The sign is dropped and halves round away from zero, so -12.5 becomes $13. There is no digit
// grouping: 1500 becomes $1500.
const Cash cash = [](double amount) { return u"$"_s + QString::number(std::llround(std::abs(amount))); };

// The decoded page is dereferenced without a check, so decisions.json has to stay decodable.
Page fixturePage()
{
    return *page(test::json(test::ledgerFixture(u"decisions.json"_s)));
}

// Builds a page from copies of the fixture's first row, with the ids 0, 1, 2 and so on to tell
// them apart. The total is set independently of the rows: pageOf(25, 40) is a page that holds 25
// rows and leaves 15 to ask for.
Page pageOf(int rows, qint64 total)
{
    Page result = fixturePage();
    result.total = total;
    // A copy and not a reference, because clearing the list destroys the row it comes from.
    const Row row = result.rows.front();
    result.rows.clear();
    for (int i = 0; i < rows; ++i) {
        result.rows.append(row);
        result.rows.last().id = QString::number(i);
    }
    return result;
}

BrainContent::Model loadedModel()
{
    BrainContent::Model model;
    model.overview = overview(test::json(test::ledgerFixture(u"overview.json"_s)));
    model.crossCheck = crossCheck(test::json(test::ledgerFixture(u"crosscheck.json"_s)));
    model.page = fixturePage();
    model.filters = BrainStore::defaultFilters();
    model.cash = cash;
    return model;
}

// Null counts as not shown, since optional parts may be absent. isHidden() looks at the widget
// itself and not at its parents, so a part inside a hidden container still counts as shown unless
// it was hidden too.
bool shown(const QWidget *widget)
{
    return widget && !widget->isHidden();
}

// The search covers all descendants, not just direct children. T has to be a QObject class with a
// text() method.
template<typename T>
QStringList textsOf(const QWidget *root)
{
    QStringList texts;
    for (const T *child : root->findChildren<T *>())
        texts << child->text();
    return texts;
}

class BrainViewsTest : public ::testing::Test
{
protected:
    // As a fixture member it is set up before the test body creates its widgets and goes away
    // after the body's local widgets are destroyed.
    test::ThemeScope theme;
};

} // namespace

TEST_F(BrainViewsTest, SegmentsReportEveryClickAndShowOnlyWhatTheyAreGiven)
{
    Segments segments(u"Days"_s);
    segments.setOptions({{u"7"_s, u"7 days"_s}, {u"all"_s, u"All"_s}});
    segments.setSelected(u"all"_s);
    segments.show();
    QStringList clicked;
    QObject::connect(&segments, &Segments::selected, [&](const QString &value) { clicked << value; });

    // All is already the selected segment, and a click on it is still reported.
    test::click(segments.segments()[1]);
    test::click(segments.segments()[0]);
    EXPECT_EQ(clicked, (QStringList{u"all"_s, u"7"_s}));
    // The caller has not chosen 7 yet: All stays the chosen one.
    EXPECT_TRUE(segments.segments()[1]->isChecked());
    EXPECT_FALSE(segments.segments()[0]->isChecked());
    EXPECT_EQ(segments.accessibleName(), u"Days"_s);

    // A value that none of the options has leaves no segment checked, not even the one chosen
    // before.
    segments.setSelected(u"14"_s);
    for (const QPushButton *segment : segments.segments())
        EXPECT_FALSE(segment->isChecked());
}

TEST_F(BrainViewsTest, LogFiltersGoOutAsRequests)
{
    DecisionLogView log;
    // The two flags after the page are failed and loading, as the list states further down show.
    // The number after the filters is how many rows are asked for.
    log.setState(fixturePage(), false, false, {u"waiting"_s, u"hold"_s, u"sale"_s}, 25, cash);
    log.show();
    QList<Filters> requests;
    QObject::connect(&log, &DecisionLogView::filtersRequested, [&](const Filters &filters) { requests << filters; });

    // The draft is not the committed search until it is submitted.
    log.searchField()->setText(u"  new draft "_s);
    // No setState() follows these clicks, so the view keeps building its requests on waiting, hold
    // and sale. The first click asks for carried_out and also turns hold into changes. The second
    // starts from waiting again, not from the carried_out just requested, and replaces only the
    // kind. Both carry the committed search, sale, and not the draft. The find button then sends
    // the draft with its spaces untrimmed, and Return sends the emptied field as an empty search.
    test::click(log.whatControl()->segments()[1]);
    test::click(log.kindControl()->segments()[4]);
    test::click(log.findButton());
    log.searchField()->setText({});
    test::pressKey(log.searchField(), Qt::Key_Return);
    EXPECT_EQ(requests, (QList<Filters>{{u"carried_out"_s, u"changes"_s, u"sale"_s},
                                        {u"waiting"_s, u"scale"_s, u"sale"_s},
                                        {u"waiting"_s, u"hold"_s, u"  new draft "_s},
                                        {u"waiting"_s, u"hold"_s, u""_s}}));

    // Everything carries no count. The other four add up to the total in the range line: 12 + 7 +
    // 3 + 18 = 40.
    QStringList titles;
    for (const QPushButton *segment : log.whatControl()->segments())
        titles << segment->text();
    EXPECT_EQ(titles,
              (QStringList{u"Everything"_s, u"Carried out 12"_s, u"Ignored 7"_s, u"Waiting 3"_s, u"Holds kept 18"_s}));
    EXPECT_EQ(log.rangeLine()->text(), u"40 in 1 Jun 2024 – 9 Mar 2025"_s);
}

TEST_F(BrainViewsTest, SearchDraftIsCutAndShowsTheCommittedSearchWhenShown)
{
    DecisionLogView log;
    log.setState(fixturePage(), false, false, {u""_s, u"changes"_s, u"summer"_s}, 25, cash);
    // The limit is 100 characters, and it applies to text set by code as well, so 150 are cut to
    // the first 100.
    log.searchField()->setText(QString(150, u'x'));
    EXPECT_EQ(log.searchField()->text(), QString(100, u'x'));
    // The draft was put in before the view was first shown; showing it replaces the draft with the
    // committed search.
    log.show();
    EXPECT_EQ(log.searchField()->text(), u"summer"_s);
}

TEST_F(BrainViewsTest, MoreRowsButtonFollowsTheStore)
{
    DecisionLogView log;
    log.show();
    int more = 0;
    QObject::connect(&log, &DecisionLogView::moreRequested, [&] { ++more; });

    // The page holds 25 of 40 rows, so the button offers the remaining 40 - 25 = 15.
    log.setState(pageOf(25, 40), false, false, BrainStore::defaultFilters(), 25, cash);
    ASSERT_TRUE(log.moreButton());
    EXPECT_EQ(log.moreButton()->text(), u"Show 15 more"_s);
    EXPECT_TRUE(log.moreButton()->isEnabled());
    EXPECT_FALSE(shown(log.spinner()));
    test::click(log.moreButton());
    EXPECT_EQ(more, 1);
    EXPECT_EQ(log.list()->findChildren<DecisionRowView *>().size(), 25);

    // The same page while a read runs: the button stays but is disabled, so a second click can't
    // ask again.
    log.setState(pageOf(25, 40), false, true, BrainStore::defaultFilters(), 25, cash);
    EXPECT_FALSE(log.moreButton()->isEnabled());
    EXPECT_TRUE(shown(log.spinner()));

    // 200 more rows exist, but 200 is as far as the log goes. The button turns into a disabled
    // hint to narrow the filters.
    log.setState(pageOf(200, 400), false, false, BrainStore::defaultFilters(), 200, cash);
    EXPECT_EQ(log.moreButton()->text(), u"Narrow the days or filters to see older calls"_s);
    EXPECT_FALSE(log.moreButton()->isEnabled());

    // With 3 of 3 rows on the page nothing is left to ask for and the accessor returns null, so
    // callers have to check it.
    log.setState(pageOf(3, 3), false, false, BrainStore::defaultFilters(), 25, cash);
    EXPECT_EQ(log.moreButton(), nullptr);
}

TEST_F(BrainViewsTest, MoreRowsAreBuiltOnceTheLongerPageArrives)
{
    DecisionLogView log;
    log.show();
    log.setState(pageOf(175, 400), false, false, BrainStore::defaultFilters(), 175, cash);
    // QPointer turns null once its widget is destroyed, which lets the test tell a kept list from
    // a replaced one without touching freed memory.
    const QPointer<QWidget> rows = log.list();
    const QPointer<QPushButton> more = log.moreButton();

    // Asking for more changes only the button while the read runs.
    log.setState(pageOf(175, 400), false, true, BrainStore::defaultFilters(), 200, cash);
    // Widgets given to deleteLater() are destroyed only when this event is delivered. Delivering
    // it here makes sure that a list or button scheduled for deletion would really be gone before
    // the comparison.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(log.list(), rows);
    EXPECT_EQ(log.moreButton(), more);
    // 200 rows are asked for while the page still holds 175, and the button already has the
    // wording of the limit.
    EXPECT_EQ(more->text(), u"Narrow the days or filters to see older calls"_s);
    EXPECT_FALSE(more->isEnabled());

    log.setState(pageOf(200, 400), false, false, BrainStore::defaultFilters(), 200, cash);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rows.isNull());
    EXPECT_EQ(log.list()->findChildren<DecisionRowView *>().size(), 200);
    // A child created under a visible parent stays hidden until it is shown explicitly, so a
    // rebuilt list could have all its rows and still not appear.
    EXPECT_TRUE(log.list()->isVisible());
    ASSERT_TRUE(log.moreButton());
    EXPECT_TRUE(log.moreButton()->isVisible());

    // A redraw of the same page keeps its rows.
    const QPointer<QWidget> full = log.list();
    // pageOf() builds a new page here, so equal content has to be enough for the rows to be kept.
    log.setState(pageOf(200, 400), false, false, BrainStore::defaultFilters(), 200, cash);
    EXPECT_EQ(log.list(), full);
}

TEST_F(BrainViewsTest, LogListStates)
{
    DecisionLogView log;
    log.show();
    int retries = 0;
    QObject::connect(&log, &DecisionLogView::retryRequested, [&] { ++retries; });

    // No page and a read under way gives a spinner. The range line is hidden because it takes its
    // figures from a page.
    log.setState(std::nullopt, false, true, BrainStore::defaultFilters(), 25, cash);
    EXPECT_TRUE(log.list()->findChild<ProgressSpinner *>());
    EXPECT_FALSE(shown(log.rangeLine()));

    log.setState(std::nullopt, true, false, BrainStore::defaultFilters(), 25, cash);
    auto *failure = log.list()->findChild<InlineFailure *>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), u"The decision log couldn’t load."_s);
    test::click(failure->retryButton());
    EXPECT_EQ(retries, 1);

    // An empty page is an answer, unlike no page at all, so the range line appears and counts 0.
    log.setState(pageOf(0, 0), false, false, BrainStore::defaultFilters(), 25, cash);
    auto *empty = log.list()->findChild<EmptyNote *>();
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->titleLabel()->text(), u"Nothing matches"_s);
    EXPECT_TRUE(shown(log.rangeLine()));
    EXPECT_TRUE(log.rangeLine()->text().startsWith(u"0 in "_s));

    // A failure with a page at hand keeps the rows and adds the notice beside them, worded for the
    // newest log and not for the whole log. The notice is looked up again because the earlier one
    // may have gone with the previous state.
    log.setState(pageOf(2, 2), true, false, BrainStore::defaultFilters(), 25, cash);
    EXPECT_EQ(log.list()->findChildren<DecisionRowView *>().size(), 2);
    failure = log.list()->findChild<InlineFailure *>();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), u"The newest log couldn’t load."_s);
}

TEST_F(BrainViewsTest, DecisionRowShowsOnlyTheLinesItHas)
{
    const Page page = fixturePage();
    DecisionRowView first(page.rows[0], cash);
    EXPECT_EQ(first.titleLabel()->text(), u"Cut budget · Summer sale"_s);
    EXPECT_EQ(first.outcomeLabel()->text(), u"Carried out"_s);
    ASSERT_TRUE(first.reasonLabel());
    // Plain text keeps the label from interpreting anything in the reason as markup.
    EXPECT_EQ(first.reasonLabel()->textFormat(), Qt::PlainText);
    ASSERT_TRUE(first.metaLabel());
    EXPECT_TRUE(first.metaLabel()->text().endsWith(u". For reference: it didn’t change the call."_s));
    ASSERT_TRUE(first.gradeLabel());
    EXPECT_TRUE(first.gradeLabel()->text().contains(u"Graded 7 days after the call"_s));

    DecisionRowView last(page.rows[3], cash);
    EXPECT_EQ(last.reasonLabel(), nullptr);
    EXPECT_EQ(last.metaLabel(), nullptr);
    ASSERT_TRUE(last.gradeLabel());
    // The separator stands between parts, so a grade with a single part must not contain one.
    EXPECT_FALSE(last.gradeLabel()->text().contains(u" · "_s));

    // A copy of the last row, changed to a suggestion without a grade, leaves the row without a
    // grade label.
    Row bare = page.rows[3];
    bare.kind = u"suggestion"_s;
    bare.grade.reset();
    DecisionRowView suggestion(bare, cash);
    EXPECT_EQ(suggestion.gradeLabel(), nullptr);
}

TEST_F(BrainViewsTest, ContentChoosesOneOfFourStates)
{
    BrainContent content;
    content.show();
    int retries = 0;
    QObject::connect(&content, &BrainContent::retryRequested, [&] { ++retries; });
    // The expected lists below read in this order: progress, failure notice, unavailable, loaded.
    // Exactly one entry may be true.
    const auto visibleStates = [&] {
        return QList<bool>{shown(content.progress()), shown(content.failureNotice()), shown(content.unavailable()),
                           shown(content.loaded())};
    };
    EXPECT_EQ(visibleStates(), (QList<bool>{true, false, false, false}));

    BrainContent::Model model;
    // A failure fills the whole content only while there is no overview to show.
    model.overviewFailed = true;
    content.setModel(model);
    EXPECT_EQ(visibleStates(), (QList<bool>{false, true, false, false}));
    EXPECT_EQ(content.failureNotice()->titleLabel()->text(), u"Couldn’t load the Brain"_s);
    test::click(content.failureNotice()->actionButton());
    EXPECT_EQ(retries, 1);

    // overviewFailed is still true from the step before, yet the unavailable answer wins and the
    // failure moves into a line inside it. Clearing the flag removes that line.
    model.overview = Loaded<Overview>::unavailable(Unavailable::notReady);
    content.setModel(model);
    EXPECT_EQ(visibleStates(), (QList<bool>{false, false, true, false}));
    EXPECT_EQ(content.unavailableLead()->titleLabel()->text(), u"Nothing learned yet"_s);
    EXPECT_EQ(content.unavailableLead()->sentenceLabel()->text(),
              u"The Brain’s records aren’t available right now. Reload in a minute."_s);
    EXPECT_TRUE(shown(content.unavailableFailure()));
    EXPECT_EQ(content.unavailableFailure()->text(), u"The Brain couldn’t load."_s);
    model.overviewFailed = false;
    content.setModel(model);
    EXPECT_FALSE(shown(content.unavailableFailure()));

    content.setModel(loadedModel());
    EXPECT_EQ(visibleStates(), (QList<bool>{false, false, false, true}));
    EXPECT_FALSE(shown(content.overviewFailure()));
}

TEST_F(BrainViewsTest, LoadedContentParts)
{
    BrainContent content;
    content.show();
    // Every part a model builds ends up inside the content, none left without a parent.
    const qsizetype windows = QApplication::topLevelWidgets().size();
    BrainContent::Model model = loadedModel();
    // value() gives read-only access, so the cast is what lets the test edit the overview held by
    // the model. The reference stays tied to that overview: later edits reach the content with the
    // next setModel(), and model.overview must not be replaced while it is in use.
    Overview &figures = const_cast<Overview &>(*model.overview->value());
    // Eleven weeks are added behind the fixture's own. i % 9 + 1 keeps the day to one digit: 1 to
    // 9 for i = 0 to 8, then 1 and 2 again.
    for (int i = 0; i < 11; ++i)
        figures.weeks.append({u"2025-04-0"_s + QString::number(i % 9 + 1)});
    model.business = u"Acme"_s;
    // With an overview present, a failure leaves the content loaded and only adds a line saying
    // that the newest numbers couldn't load.
    model.overviewFailed = true;
    content.setModel(model);

    EXPECT_EQ(content.headlineLabel()->text(), u"Right 61% of the time"_s);
    EXPECT_TRUE(content.summaryLabel()->text().startsWith(u"Kivo Ads has made 1,500 calls on Acme campaigns"_s));
    EXPECT_EQ(content.latestCallLabel()->text(), u"Latest call 9 Mar 2025"_s);
    EXPECT_TRUE(shown(content.overviewFailure()));
    EXPECT_EQ(content.overviewFailure()->text(), u"The newest numbers couldn’t load."_s);
    auto *bars = content.weeksBox()->findChild<WeekBars *>();
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->columns().size(), 12);
    EXPECT_EQ(bars->columns().front()->accessibleName(), u"Week of 3 Mar: 64% of 14"_s);
    EXPECT_TRUE(shown(content.crossCheckPart()));
    // The same accessor returns a section box for a loaded check and an inline failure for a
    // failed one, so the widget's type tells which was built.
    EXPECT_TRUE(qobject_cast<SectionBox *>(content.crossCheckPart()));

    // With no weeks a sentence takes the place of the bars, and with no lessons their box has no
    // content.
    figures.weeks.clear();
    figures.lessons.clear();
    model.crossCheck.reset();
    model.crossCheckFailed = true;
    content.setModel(model);
    EXPECT_EQ(content.weeksBox()->findChild<WeekBars *>(), nullptr);
    EXPECT_TRUE(textsOf<QLabel>(content.weeksBox()).contains(u"No week has 7-day grades yet."_s));
    EXPECT_EQ(content.lessonsBox()->content(), nullptr);
    auto *failure = qobject_cast<InlineFailure *>(content.crossCheckPart());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), u"The followed-vs-ignored check couldn’t load."_s);

    model.crossCheckFailed = false;
    content.setModel(model);
    EXPECT_FALSE(shown(content.crossCheckPart()));
    // A widget without a parent counts as a top-level window. An equal count after three models
    // shows that neither new nor replaced parts were left behind as windows.
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windows);
}

TEST_F(BrainViewsTest, ContentRequests)
{
    BrainContent content;
    content.setModel(loadedModel());
    content.show();
    QList<Range> ranges;
    int web = 0;
    QObject::connect(&content, &BrainContent::rangeRequested, [&](Range range) { ranges << range; });
    QObject::connect(&content, &BrainContent::webRequested, [&] { ++web; });

    const auto segments = content.rangeControl()->segments();
    ASSERT_EQ(segments.size(), 4);
    EXPECT_EQ(segments[0]->text(), u"7 days"_s);
    EXPECT_EQ(segments[3]->text(), u"All"_s);
    // The content starts at All and gets no new model between the clicks, and both ranges are
    // still requested.
    test::click(segments[1]);
    test::click(segments[3]);
    EXPECT_EQ(ranges, (QList<Range>{Range::d30, Range::all}));
    test::click(content.webLink());
    EXPECT_EQ(web, 1);
}
