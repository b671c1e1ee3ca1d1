/*
 * Checks what the change widgets draw and which controls they leave enabled, with real models and
 * a store over a fake backend. Clicks go from a widget to its model or the store, and the tests
 * then look at the redrawn widgets. Prepared answers must be set before the click that sends a
 * request. Models and stores are declared before the views that show them, so they outlive them.
 */
#include "changes/AdChangesStore.h"
#include "changes/CampaignChangeModel.h"
#include "changes/ChangeReviewModel.h"
#include "changes/ui/CampaignChangesView.h"
#include "changes/ui/ChangeLogView.h"
#include "changes/ui/ChangeResultView.h"
#include "changes/ui/ChangeReviewView.h"
#include "kit/ui/AmountField.h"
#include "kit/ui/ConfirmBox.h"
#include "kit/ui/ThemeScope.h"
#include "support/CutLabels.h"
#include "support/FakeAPI.h"
#include "support/ManualClock.h"
#include "support/RunTask.h"
#include "support/UserLocale.h"

#include "../AdChangesFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;
using namespace kivo::test;

namespace {

const QString applyPath = u"/connect/changes/chg_0123456789abcdef/apply"_s;

AdChanges::Change preview()
{
    // Decoded anew on each call, so a test can alter its copy, such as the status, without
    // touching another's.
    return *AdChanges::change(changesFixture(u"preview.json"_s));
}

bool shows(QWidget *root, const QString &text)
{
    for (auto *label : root->findChildren<QLabel *>()) {
        // The text must match whole, and hidden labels do not count. Visibility is relative to
        // root, so root need not be shown.
        if (label->isVisibleTo(root) && label->text() == text)
            return true;
    }
    return false;
}

} // namespace

TEST(ChangeReviewViewTest, ApproveFollowsTheBoxAndStaysOffAfterAnAttempt)
{
    FakeAPI api;
    ChangeReviewModel review(preview(), api);
    ChangeReviewView view(&review);
    EXPECT_FALSE(view.approveButton()->isEnabled());
    // The doubled ampersand is Qt's way to show a single one in a button.
    EXPECT_EQ(view.approveButton()->text(), u"Approve && set budget to ₹750"_s);
    EXPECT_TRUE(shows(&view, u"Ad account: Main account (act_1234567)"_s));

    view.approval()->checkBox()->click();
    EXPECT_TRUE(review.confirmed());
    EXPECT_TRUE(view.approveButton()->isEnabled());
    // Unticking takes the approval back; the third click leaves the box ticked for the attempt
    // below.
    view.approval()->checkBox()->click();
    EXPECT_FALSE(view.approveButton()->isEnabled());
    view.approval()->checkBox()->click();

    api.fail(applyPath, std::make_exception_ptr(AdChanges::Incomplete()));
    // The request is held so that the busy state can be looked at: it has its own button text, and
    // Cancel and the box are off.
    api.holdAll();
    view.approveButton()->click();
    EXPECT_EQ(view.approveButton()->text(), u"Checking with Meta…"_s);
    EXPECT_FALSE(view.cancelButton()->isEnabled());
    EXPECT_FALSE(view.approval()->isEnabled());
    // The failure arrives within this call, so the view is checked at once, without running the
    // event loop.
    api.releaseAll();
    EXPECT_EQ(view.approveButton()->text(), u"Approve && set budget to ₹750"_s);
    // The box is still ticked, yet Approve stays off after a failed attempt, because the outcome
    // may be unknown. Cancel is the way out.
    EXPECT_FALSE(view.approveButton()->isEnabled());
    EXPECT_FALSE(view.approval()->isEnabled());
    EXPECT_TRUE(view.cancelButton()->isEnabled());
    EXPECT_TRUE(view.failureLine()->isVisibleTo(&view));
}

TEST(ChangeResultViewTest, UndoOnlyForAConfirmedChangeWithAnUndo)
{
    auto change = preview();
    change.status = u"succeeded"_s;
    // Undo needs both a succeeded status and the flag passed here. The checks at the end take away
    // one of them at a time and find no button.
    ChangeResultView card(change, true);
    ASSERT_TRUE(card.undoButton());
    int undone = 0;
    QObject::connect(&card, &ChangeResultView::undoRequested, [&undone] { ++undone; });
    card.undoButton()->click();
    EXPECT_EQ(undone, 1);
    EXPECT_FALSE(ChangeResultView(change, false).undoButton());
    change.status = u"outcome_unknown"_s;
    EXPECT_FALSE(ChangeResultView(change, true).undoButton());
}

TEST(ChangeCardsTest, SentencesWrapWholeAtTheWidthOfTheirColumn)
{
    ThemeScope theme;
    FakeAPI api;
    ChangeReviewModel review(preview(), api);
    auto unconfirmed = preview();
    unconfirmed.status = u"outcome_unknown"_s;

    QWidget column;
    auto *stack = new QVBoxLayout(&column);
    // The layout gives both cards to column as their parent, so they are deleted with it.
    stack->addWidget(new ChangeResultView(unconfirmed, false));
    stack->addWidget(new ChangeReviewView(&review));
    stack->addStretch(1);
    column.show();
    for (const int width : {340, 480, 760}) {
        SCOPED_TRACE(width);
        column.resize(width, 900);
        // The new width reaches the labels when the layout runs, so events are processed before
        // looking for cut text.
        QApplication::processEvents();
        EXPECT_EQ(cutLabels(&column), QStringList());
    }
}

TEST(ChangeLogViewTest, TheEntrysDateIsEnglishInTheUsersRegionsStyle)
{
    ThemeScope theme;
    FakeAPI api;
    ManualClock clock;
    AdChangesStore store{api, nullptr, clock};
    QByteArray entry = logEntry(u"log_pause_0000000001"_s);
    // Slips the time in before the entry's closing brace, which is its last character.
    entry.insert(entry.size() - 1, R"(,"at":"2026-12-13T11:55:00Z")");
    api.answer(AdChangesStore::logPath, logOf(entry));
    runTask(store.open(u"b1"_s, true, false));
    ASSERT_EQ(store.entries()->size(), 1);

    const auto line = [](QWidget *root) {
        for (auto *label : root->findChildren<QLabel *>()) {
            if (label->text().startsWith(u"By you \u00B7 "_s))
                return label->text();
        }
        return QString();
    };
    // The language becomes English while the region stays: de_DE gives en_DE, so a German user
    // reads an English month name in the German order.
    for (const auto &[user, english] : {std::pair{u"de_DE"_s, u"en_DE"_s}, std::pair{u"ar_EG"_s, u"en_EG"_s},
                                        std::pair{u"en_US"_s, u"en_US"_s}, std::pair{u"en_IN"_s, u"en_IN"_s}}) {
        SCOPED_TRACE(user.toStdString());
        // Set before the view is built and for this pass alone, so each view is drawn under its
        // own locale.
        UserLocale locale(user);
        ChangeLogView view(&store);
        const QString shown = line(&view);
        EXPECT_EQ(shown, u"By you \u00B7 "_s
                             + AdChanges::when(u"2026-12-13T11:55:00Z"_s, QTimeZone::systemTimeZone(), english));
        // 11:55 UTC on 13 December is still in December in every time zone, so the month holds
        // wherever the test runs.
        EXPECT_TRUE(shown.contains(u"Dec"_s)) << shown.toStdString();
        EXPECT_FALSE(hasForeignScript(shown)) << shown.toStdString();
    }
}

TEST(ChangeLogViewTest, AnUndoRedrawsOnlyItsOwnRow)
{
    ThemeScope theme;
    FakeAPI api;
    ManualClock clock;
    AdChangesStore store(api, nullptr, clock);
    const QByteArray log = logOf(logEntry(u"1"_s) + "," + logEntry(u"2"_s));
    api.answer(AdChangesStore::logPath, log);
    runTask(store.open(u"b1"_s, true, false));
    ChangeLogView view(&store);
    view.resize(600, 600);
    view.show();
    QApplication::processEvents();
    // The row widgets are remembered by address: a row that keeps its address was not redrawn.
    QWidget *first = view.rowView(u"you:1"_s);
    QWidget *second = view.rowView(u"you:2"_s);
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    ASSERT_TRUE(view.undoButton(u"you:1"_s));

    // The undo's preview, review, apply and the log read again: the other row stays as drawn.
    api.answer(AdChangesStore::undoPath, changesFixture(u"preview.json"_s));
    view.undoButton(u"you:1"_s)->click();
    test::drainEvents();
    ASSERT_TRUE(store.review(u"you:1"_s));
    // Only the address of first is compared, since the old widget may be gone by now and must not
    // be used.
    EXPECT_NE(view.rowView(u"you:1"_s), first);
    EXPECT_FALSE(view.undoButton(u"you:1"_s));
    api.answer(applyPath, previewWith({{u"status"_s, u"succeeded"_s}}));
    store.review(u"you:1"_s)->setConfirmed(true);
    runTask(store.review(u"you:1"_s)->apply());
    test::drainEvents();
    ASSERT_TRUE(store.results().contains(u"you:1"_s));
    EXPECT_TRUE(shows(view.rowView(u"you:1"_s), AdChanges::resultText(store.results().value(u"you:1"_s))));
    // The log was read again after the apply, but with the same entries, so the second row's
    // widget survives.
    EXPECT_EQ(view.rowView(u"you:2"_s), second);
    EXPECT_TRUE(view.undoButton(u"you:2"_s));

    // A log with other entries is drawn anew.
    api.answer(AdChangesStore::logPath, logOf(logEntry(u"3"_s) + "," + logEntry(u"2"_s)));
    // Entry 1 has left the log and 3 has joined it, so the rows follow the new list and the row
    // with the undo's result goes too.
    runTask(store.reload());
    EXPECT_TRUE(view.rowView(u"you:3"_s));
    EXPECT_FALSE(view.rowView(u"you:1"_s));
}
