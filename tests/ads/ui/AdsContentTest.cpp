/*
 * Drives the content of the Ads screen with simulated mouse, wheel and key events and reads the
 * result back from its widgets. A snapshot is fetched through a fake API, altered where a test
 * needs it, and shown inside a scroll area; a later setData() plays the part of a reload. Chip,
 * search text and sort together decide which row widgets exist and in what order. Change panels
 * and the change log come in through AdChangeSlots, while retries, links and the way to
 * connections go out as signals that the tests record.
 */
#include "ads/ui/AdsContent.h"
#include "ads/ui/AIHealthStrip.h"
#include "ads/ui/AdDetailView.h"
#include "ads/ui/AdsRowView.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Input.h"
#include "kit/ui/RowButton.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SegmentedPicker.h"
#include "kit/ui/ThemeScope.h"
#include "support/MemoryDefaults.h"
#include "support/RunTask.h"
#include "support/WindowKeys.h"

#include "../AdsFixtures.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

const QUrl origin(u"https://kivo.localhost"_s);

// Runs the screen's own fetch over the fake API, so the tests start from data built the way the
// app builds it. Each call returns a separate snapshot, which a test may alter freely.
AdsScreenData loaded()
{
    test::FakeAPI api;
    test::answerAdsReads(api);
    StateLog states;
    return test::runTask(AdsScreenData::fetch(api, test::adsBrand, 7, states));
}

QStringList names(const QList<AdRow> &rows)
{
    QStringList list;
    for (const AdRow &row : rows)
        list << row.name;
    return list;
}

// Reads the row widgets rather than the content's data. findChildren() lists children in the order
// they were added, so this is the order on screen as long as rows are added from top to bottom.
QStringList shownNames(const AdsContent &content)
{
    QStringList list;
    for (const AdsRowView *row : content.tableBody()->findChildren<AdsRowView *>())
        list << row->row().name;
    return list;
}

QStringList chipTitles(const AdsContent &content)
{
    QStringList titles;
    for (const QPushButton *chip : content.picker()->segments())
        titles << chip->text();
    return titles;
}

bool hasText(const QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && !label->isHidden())
            return true;
    }
    return false;
}

// Returns null when there is no such header button, which one test relies on. Callers look the
// button up again after a sort instead of keeping the pointer, since sorting rebuilds the table.
RowButton *sortButton(const AdsContent &content, const QString &accessibleName)
{
    for (RowButton *button : content.tableBody()->findChildren<RowButton *>()) {
        if (button->accessibleName() == accessibleName)
            return button;
    }
    return nullptr;
}

// The screen's content on the themed canvas, inside a scroll area as the section frame
// places it.
class AdsContentTest : public ::testing::Test
{
protected:
    // The scroll area takes ownership of the content, so the returned pointer is valid until the
    // window goes or gets another widget. Events run once before returning, so sizes and
    // visibility can be read at once.
    AdsContent *show(const AdsScreenData &data, AdChangeSlots slots = {})
    {
        auto *content = new AdsContent(data, std::move(slots), origin);
        window.setWidgetResizable(true);
        window.setWidget(content);
        window.resize(1100, 1300);
        window.show();
        QApplication::processEvents();
        return content;
    }

    // Declared before the window, so it is set up first and torn down last; no widget outlives the
    // theme.
    test::ThemeScope theme;
    QScrollArea window;
};

} // namespace

TEST_F(AdsContentTest, FirstShowsEveryRowBySpendWithChipCounts)
{
    AdsContent *content = show(loaded());
    // The platforms add up to the total, 4 + 2 = 6. The verdicts need not: 2 winners and 3 wasting
    // leave one row without a verdict.
    EXPECT_EQ(chipTitles(*content),
              (QStringList{u"All 6"_s, u"Meta 4"_s, u"Google 2"_s, u"Winners 2"_s, u"Wasting money 3"_s}));
    EXPECT_EQ(content->picker()->selection(), 0);
    // The snapshot's rows already run by spend, so the first view must match them without a tap.
    EXPECT_EQ(shownNames(*content), names(content->data().view.rows));
    RowButton *spend = sortButton(*content, u"Sort by spend"_s);
    ASSERT_TRUE(spend);
    EXPECT_TRUE(spend->isChecked());
    ASSERT_TRUE(spend->findChild<SymbolView *>());
    EXPECT_EQ(spend->findChild<SymbolView *>()->name(), u"arrow.down"_s);
    // Six rows: five rules between them, one under the header, one under the filter bar.
    EXPECT_EQ(content->tableBody()->findChildren<HairlineRule *>().size(), 6);

    // Pictures are written only when this variable names a file. The sheet's picture goes next to
    // it: "ads.png" gives "ads-sheet.png".
    const QString path = QString::fromLocal8Bit(qgetenv("KIVO_ADS_SCREEN_PNG"));
    if (!path.isEmpty()) {
        content->grab().save(path);
        content->openSheet(content->rows().first());
        QApplication::processEvents();
        content->sheet()->grab().save(QString(path).replace(u".png"_s, u"-sheet.png"_s));
    }
}

TEST_F(AdsContentTest, ChipsSearchAndSortWorkTogether)
{
    AdsContent *content = show(loaded());
    // Segments follow the order of the chip titles: 0 is All, 1 Meta, 2 Google.
    test::click(content->picker()->segments()[1]);
    EXPECT_EQ(content->filter(), AdsDisplay::Filter::meta);
    EXPECT_EQ(content->picker()->selection(), 1);
    EXPECT_EQ(shownNames(*content).size(), 4);

    // Blanks around the query and its letter case are ignored. The Meta chip is still on, so the
    // search narrows those four rows further.
    content->searchField()->setText(u"  RE"_s);
    EXPECT_EQ(shownNames(*content), (QStringList{u"Retargeting – cart viewers"_s}));
    // Counts cover the whole snapshot, whatever is chosen.
    EXPECT_EQ(chipTitles(*content)[0], u"All 6"_s);

    // Clearing the text leaves the Meta chip on, so the sorts below order the Meta rows alone.
    content->searchField()->setText({});
    test::click(sortButton(*content, u"Sort by cost per order"_s));
    EXPECT_EQ(content->sort(), (AdsTable::Sort{AdsDisplay::SortKey::cpa, true}));
    // The direction arrow is the last symbol inside the button, hence last() here.
    EXPECT_EQ(sortButton(*content, u"Sort by cost per order"_s)->findChildren<SymbolView *>().last()->name(),
              u"arrow.up"_s);
    EXPECT_EQ(shownNames(*content).last(), u"Prospecting – lookalike 1%"_s); // no orders, no cost per order
    test::click(sortButton(*content, u"Sort by cost per order"_s));
    EXPECT_EQ(content->sort(), (AdsTable::Sort{AdsDisplay::SortKey::cpa, false}));
    test::click(sortButton(*content, u"Sort by orders"_s));
    EXPECT_EQ(content->sort(), (AdsTable::Sort{AdsDisplay::SortKey::orders, false}));
    EXPECT_EQ(shownNames(*content).first(), u"Summer Sale – Advantage+"_s);
}

// The keyboard alone: a sort button or a chip keeps the focus through the rows it rebuilds,
// with the change log's buttons next in the chain; Return on a row opens its sheet.
TEST_F(AdsContentTest, TheKeyboardStaysOnTheControlThatSortedOrFiltered)
{
    AdChangeSlots slots;
    // Gives the focus somewhere else to go: if a rebuild dropped it from the sort button, this
    // button would be a likely place for it to land.
    slots.changeLog = [] { return new QPushButton(u"Undo"_s); };
    AdsScreenData data = loaded();
    data.extras.changesEnabled = true;
    AdsContent *content = show(data, slots);
    // Keyboard focus works in an active window only, so without this the key checks below would
    // say nothing.
    ASSERT_TRUE(test::activate(&window));

    // Neither column is the current one when its turn comes, so the first Space switches the
    // column and the second flips the direction.
    for (const QString &name : {u"Sort by cost per order"_s, u"Sort by return"_s}) {
        sortButton(*content, name)->setFocus(Qt::TabFocusReason);
        const AdsTable::Sort before = content->sort();
        test::typeKey(&window, Qt::Key_Space, Qt::NoModifier, u" "_s);
        QApplication::processEvents();
        // Looked up after the rebuild: the focus has to be on the button that stands there now,
        // not on the one that was pressed.
        RowButton *now = sortButton(*content, name);
        ASSERT_TRUE(now);
        EXPECT_EQ(QApplication::focusWidget(), now) << name.toStdString();
        const AdsTable::Sort once = content->sort();
        EXPECT_NE(once, before);
        // The second Space sorts again, and starts nothing else.
        test::typeKey(&window, Qt::Key_Space, Qt::NoModifier, u" "_s);
        QApplication::processEvents();
        EXPECT_EQ(content->sort(), (AdsTable::Sort{once.key, !once.ascending})) << name.toStdString();
        EXPECT_EQ(QApplication::focusWidget(), sortButton(*content, name)) << name.toStdString();
    }

    QPushButton *meta = content->picker()->segments()[1];
    meta->setFocus(Qt::TabFocusReason);
    test::typeKey(&window, Qt::Key_Space, Qt::NoModifier, u" "_s);
    QApplication::processEvents();
    EXPECT_EQ(content->filter(), AdsDisplay::Filter::meta);
    // The chip is fetched again too, so this holds whether or not the picker replaced its buttons.
    EXPECT_EQ(QApplication::focusWidget(), content->picker()->segments()[1]);

    AdsRowView *row = content->tableBody()->findChild<AdsRowView *>();
    ASSERT_TRUE(row);
    row->setFocus(Qt::TabFocusReason);
    test::typeKey(&window, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(content->sheet());
    EXPECT_EQ(content->sheet()->row().id, row->row().id);
}

TEST_F(AdsContentTest, NothingMatchingKeepsTheFilterBarWithoutHeader)
{
    AdsContent *content = show(loaded());
    // With no rows there is nothing to sort, so the header goes. The filter bar has to stay, or
    // the search could not be undone.
    content->searchField()->setText(u"no such campaign"_s);
    EXPECT_TRUE(hasText(content->tableBody(), u"No campaigns match"_s));
    EXPECT_TRUE(hasText(content->tableBody(), u"Try another filter or search."_s));
    EXPECT_FALSE(sortButton(*content, u"Sort by spend"_s));
    EXPECT_TRUE(content->table()->isVisible());
}

TEST_F(AdsContentTest, NoCampaignsAtAllLeadsToConnections)
{
    AdsScreenData data = loaded();
    // Three undefined answers give a view without rows. The failure flags stay as loaded, so this
    // is an account with no campaigns rather than a failed load.
    data.view = AdsDisplay::make(QJsonValue(QJsonValue::Undefined), QJsonValue(QJsonValue::Undefined),
                                 QJsonValue(QJsonValue::Undefined), data.currency);
    AdsContent *content = show(data);
    EXPECT_FALSE(content->table()->isVisible());
    EXPECT_TRUE(hasText(content, u"No campaigns spent money in this period"_s));
    int connections = 0;
    QObject::connect(content, &AdsContent::connectionsRequested, [&connections] { ++connections; });
    // Several empty notes may exist at once with some of them hidden. The count of 1 below shows
    // that exactly one visible note offers the way to connections.
    for (EmptyNote *note : content->findChildren<EmptyNote *>()) {
        if (note->isVisible() && note->actionButton()->isVisible())
            test::click(note->actionButton());
    }
    EXPECT_EQ(connections, 1);
}

TEST_F(AdsContentTest, FailureLinesAndAssistantStatus)
{
    AdsScreenData data = loaded();
    // With both platforms failed a single line is shown, and Meta's comes first. Once Meta is
    // cleared below, the same place names Google.
    data.metaFailed = true;
    data.googleFailed = true;
    data.extras.aiHealth.reset();
    data.extras.aiHealthFailed = true;
    AdsContent *content = show(data);
    const auto failures = content->findChildren<InlineFailure *>();
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures[0]->text(), u"Meta campaigns couldn’t load."_s);
    EXPECT_TRUE(hasText(content, u"AI status couldn’t load right now."_s));
    int retries = 0;
    QObject::connect(content, &AdsContent::retryRequested, [&retries] { ++retries; });
    test::click(failures[0]->retryButton());
    EXPECT_EQ(retries, 1);

    data.metaFailed = false;
    data.extras.aiHealthFailed = false;
    content->setData(data);
    // Widgets given up with deleteLater() remain children until their delete event runs, so a
    // replaced line could still be counted without this.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(content->findChildren<InlineFailure *>().size(), 1);
    EXPECT_EQ(content->findChildren<InlineFailure *>()[0]->text(), u"Google campaigns couldn’t load."_s);
    EXPECT_FALSE(hasText(content, u"AI status couldn’t load right now."_s));
    // The status was reset and no longer counts as failed, so neither the strip nor its failure
    // line has anything to show.
    EXPECT_TRUE(content->findChildren<AIHealthStrip *>().isEmpty());
}

TEST_F(AdsContentTest, ReviewOpensTheQueueOnTheWebOrigin)
{
    AdsContent *content = show(loaded());
    QList<QUrl> opened;
    QObject::connect(content, &AdsContent::openRequested, [&opened](const QUrl &url) { opened << url; });
    // The review button can be absent even when the strip is there, so both are checked before the
    // click.
    auto *strip = content->findChild<AIHealthStrip *>();
    ASSERT_TRUE(strip && strip->reviewButton());
    test::click(strip->reviewButton());
    ASSERT_EQ(opened.size(), 1);
    // The address is built on the origin that show() passed in, not on one fixed in the view.
    EXPECT_EQ(opened[0], QUrl(u"https://kivo.localhost/dashboard/action-queue"_s));
}

TEST_F(AdsContentTest, CappedNoteSitsUnderItsOwnRule)
{
    AdsScreenData data = loaded();
    data.view.capped = true;
    AdsContent *content = show(data);
    EXPECT_TRUE(hasText(content->tableBody(), AdsDisplay::cappedNote()));
    // One more than the six rules of the same table without the note.
    EXPECT_EQ(content->tableBody()->findChildren<HairlineRule *>().size(), 7);
}

TEST_F(AdsContentTest, ChangesAreOfferedOnlyWhileTheServiceTakesThem)
{
    int logsMade = 0;
    QList<QString> panelsAskedFor;
    AdChangeSlots slots;
    // Both slots are filled for the whole test and count their calls, so the flag in the data is
    // the one thing that decides whether changes are offered.
    slots.changeLog = [&logsMade] {
        ++logsMade;
        return new QLabel(u"log"_s);
    };
    slots.campaignPanel = [&panelsAskedFor](const AdRow &row, std::shared_ptr<QObject> &) {
        panelsAskedFor << row.id;
        return new QLabel(u"panel"_s);
    };
    AdsScreenData data = loaded();
    data.extras.changesEnabled = false;
    AdsContent *content = show(data, slots);
    EXPECT_FALSE(content->changeLog());
    content->openSheet(content->rows().first());
    EXPECT_FALSE(content->sheet()->changePanel());
    EXPECT_TRUE(panelsAskedFor.isEmpty());

    data.extras.changesEnabled = true;
    // Set twice on purpose: the log is made when changes turn on, and the second reload must keep
    // it, as logsMade shows.
    content->setData(data);
    content->setData(data);
    EXPECT_TRUE(content->changeLog());
    EXPECT_EQ(logsMade, 1);
    content->openSheet(content->rows().first());
    EXPECT_TRUE(content->sheet()->changePanel());
    // One entry in all: the sheet opened while changes were off did not ask for a panel.
    EXPECT_EQ(panelsAskedFor, QList<QString>{u"120210000000001"_s});
}

TEST_F(AdsContentTest, ARowOpensItsSheetWhichOutlivesAReload)
{
    AdsContent *content = show(loaded());
    test::click(content->picker()->segments()[2]);
    content->searchField()->setText(u"search"_s);
    AdsRowView *row = content->tableBody()->findChild<AdsRowView *>();
    ASSERT_TRUE(row);
    test::click(row, QPointF(4, 4)); // empty space at the edge still opens it
    QApplication::processEvents();
    ASSERT_TRUE(content->sheet());
    EXPECT_EQ(content->sheet()->row().name, u"Search – brand terms"_s);

    AdsScreenData newer = loaded();
    // The reload brings a changed name, but the sheet keeps the row it was opened with, and the
    // chip and the search stay as chosen.
    newer.view.rows[2].name = u"Renamed"_s;
    content->setData(newer);
    EXPECT_EQ(content->filter(), AdsDisplay::Filter::google);
    EXPECT_EQ(content->query(), u"search"_s);
    ASSERT_TRUE(content->sheet());
    EXPECT_EQ(content->sheet()->row().name, u"Search – brand terms"_s);

    test::pressKey(content->sheet(), Qt::Key_Escape);
    // Closing and deleting are separate steps. Events run first, then the pending delete, after
    // which sheet() must be null rather than point at a closed dialog.
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(content->sheet());
}

TEST_F(AdsContentTest, RowsLightUpUnderThePointer)
{
    AdsContent *content = show(loaded());
    AdsRowView *row = content->tableBody()->findChild<AdsRowView *>();
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->hovering());
    // The enter and leave events are sent straight to the row, so the result does not depend on
    // where the real pointer happens to be.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), row->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(row, &enter);
    EXPECT_TRUE(row->hovering());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    EXPECT_FALSE(row->hovering());
    EXPECT_EQ(row->accessibleName(), u"Summer Sale – Advantage+, Meta · Active, spend ₹48,250"_s);
    EXPECT_EQ(row->accessibleDescription(), u"Shows this campaign's numbers"_s);
}

TEST_F(AdsContentTest, AWheelScrollTakesTheLightFromTheRowThePointerLeft)
{
    AdsContent *content = show(loaded());
    // Lower than the content, so that the scroll bar has room to move.
    window.resize(1100, 400);
    QApplication::processEvents();
    AdsRowView *row = content->tableBody()->findChild<AdsRowView *>();
    ASSERT_TRUE(row);
    // Four pixels above the row's lower edge, so scrolling down by more than that takes the row
    // out from under the pointer.
    const QPoint pointer = row->mapToGlobal(QPoint(40, row->height() - 4));
    // The cursor itself is moved as well, so its position agrees with the enter event sent next.
    QCursor::setPos(pointer);
    QEnterEvent enter(QPointF(40, row->height() - 4), QPointF(40, row->height() - 4), pointer);
    QApplication::sendEvent(row, &enter);
    ASSERT_TRUE(row->hovering());

    // The pointer stays put while the rows move up under it.
    QScrollBar *bar = window.verticalScrollBar();
    const int before = bar->value();
    const QPoint at = window.viewport()->mapFromGlobal(pointer);
    // An angle of -240 is two notches of an ordinary wheel, downwards. It goes to the viewport,
    // where a scroll area receives its wheel events.
    QWheelEvent wheel(at, pointer, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(window.viewport(), &wheel);
    // Makes sure that the row has really moved away; without enough scrolling the check below
    // would prove nothing.
    ASSERT_GT(bar->value(), before + row->height());
    EXPECT_FALSE(row->hovering());
}
