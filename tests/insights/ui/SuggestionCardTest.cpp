/*
 * Checks the suggestion card, the draft card and the limits list as single widgets, without a
 * shell or a backend. A card passes its decision and note to the review operation it was given,
 * blocks further input while that runs, and shows the problem that comes back. HeldReview is such
 * an operation whose answer the test controls, so the state in between can be checked.
 */
#include "insights/ui/SuggestionCard.h"
#include "insights/ui/DraftCard.h"
#include "kit/ui/Symbol.h"
#include "kit/ui/ThemeScope.h"
#include "support/RunTask.h"
#include "support/WaitUntil.h"

#include <QAbstractButton>
#include <QCoroTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <coroutine>
#include <memory>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

namespace {

using Review = InsightsDisplay::Proposal::Review;
using Decision = SuggestionReview::Decision;

// Without a state there is no proposal and so nothing to decide. The undo text is filled and the
// two fields before it are empty, which the checks for headings rely on.
InsightsDisplay::Suggestion suggestion(std::optional<Review> state)
{
    InsightsDisplay::Suggestion value{u"Pause"_s, u"Pause ad A"_s, std::nullopt, std::nullopt, u"Turn it on"_s, {}};
    if (state)
        value.proposal = InsightsDisplay::Proposal{u"p1"_s, 2, *state};
    return value;
}

// Works on cards that are never shown, because isHidden() stays false for a label whose parent is
// merely off screen.
QStringList texts(const QWidget *root)
{
    QStringList list;
    for (const QLabel *label : root->findChildren<QLabel *>())
        if (!label->isHidden())
            list.append(label->text());
    return list;
}

// A decision operation whose answer waits until the test gives it.
struct HeldReview
{
    // Two layers give three states: outer empty is no answer yet, inner empty is a decision
    // without a problem, and a string is the problem to show.
    std::shared_ptr<std::optional<std::optional<QString>>> answer =
        std::make_shared<std::optional<std::optional<QString>>>();
    int calls = 0;
    QString lastNote;

    SuggestionReview::Operation operation()
    {
        return [this](InsightsDisplay::Proposal, Decision, QString note) -> QCoro::Task<std::optional<QString>> {
            // Counted before the first wait, so a test can check the call right after the click.
            ++calls;
            lastNote = note;
            // The loop reads this copy of the shared pointer, so a coroutine still waiting does
            // not need HeldReview to be alive.
            auto held = answer;
            while (!*held) {
                // Looks again every 5 ms and returns to the event loop in between, so the test can
                // go on and set the answer.
                QTimer timer;
                timer.setSingleShot(true);
                timer.start(5);
                co_await qCoro(timer).waitForTimeout();
            }
            auto result = **held;
            co_return result;
        };
    }
};

class SuggestionCardTest : public ::testing::Test
{
protected:
    test::ThemeScope theme;
};

TEST_F(SuggestionCardTest, ControlsOnlyForAPendingProposalWithAnOperation)
{
    HeldReview held;
    // An empty badge text means no badge at all. In the fourth row a pending proposal has no
    // operation, so it keeps its badge but offers no controls.
    const struct
    {
        std::optional<Review> state;
        bool withOperation;
        bool controls;
        QString badge;
    } cases[] = {
        {std::nullopt, true, false, QString()},
        {Review::approved, true, false, u"Approved"_s},
        {Review::rejected, true, false, u"Rejected"_s},
        {Review::pendingReview, false, false, u"Needs your OK"_s},
        {Review::pendingReview, true, true, u"Needs your OK"_s},
    };
    for (const auto &c : cases) {
        SuggestionCard card(suggestion(c.state), c.withOperation ? held.operation() : SuggestionReview::Operation());
        EXPECT_EQ(card.controls() != nullptr, c.controls);
        EXPECT_EQ(card.badge() ? card.badge()->text() : QString(), c.badge);
        EXPECT_TRUE(texts(&card).contains(u"To undo"_s));
        EXPECT_FALSE(texts(&card).contains(u"Expected"_s));
    }
}

TEST_F(SuggestionCardTest, SendingDisablesEverythingAndAProblemStaysUntilTheNextTry)
{
    HeldReview held;
    SuggestionCard card(suggestion(Review::pendingReview), held.operation());
    // Calls choose() past the disabled button, so the card itself must refuse a decision without a
    // note.
    card.choose(Decision::approved); // no note yet
    EXPECT_EQ(held.calls, 0);

    card.setNote(u" Worth it "_s);
    card.approveButton()->click();
    EXPECT_EQ(card.approveButton()->text(), u"Approving…"_s);
    EXPECT_EQ(card.rejectButton()->text(), u"Reject"_s);
    EXPECT_FALSE(card.rejectButton()->isEnabled());
    EXPECT_FALSE(card.noteField()->isEnabled());
    card.choose(Decision::rejected); // ignored while sending
    EXPECT_EQ(held.calls, 1);
    EXPECT_EQ(held.lastNote, u" Worth it "_s); // the review trims, not the card

    *held.answer = std::optional<QString>(u"Your decision wasn’t saved. Try again."_s);
    // The operation notices the answer at its next 5 ms check, so the result has to be waited for.
    EXPECT_TRUE(test::waitUntil([&] { return !card.working(); }));
    EXPECT_EQ(card.problem(), u"Your decision wasn’t saved. Try again."_s);
    EXPECT_EQ(card.note(), u" Worth it "_s);
    EXPECT_TRUE(card.approveButton()->isEnabled());

    // Empties the outer layer, so the second call waits again and does not reuse the first answer.
    held.answer->reset();
    card.rejectButton()->click();
    EXPECT_EQ(card.problem(), std::nullopt); // cleared at once
    EXPECT_EQ(card.rejectButton()->text(), u"Rejecting…"_s);
    *held.answer = std::optional<QString>();
}

TEST_F(SuggestionCardTest, DraftCardShowsOnlyWhatItHas)
{
    EXPECT_EQ(texts(new DraftCard(u"Being written"_s, {})), QStringList{u"Being written"_s});
    // Empty strings count as absent: of the three values just the last one gives a line, with its
    // prefix.
    EXPECT_EQ(texts(new DraftCard(u"Ready to review"_s, {QString(), QString(), u"Plain table"_s})),
              (QStringList{u"Ready to review"_s, u"Picture: Plain table"_s}));
}

TEST_F(SuggestionCardTest, LimitsOpenAndClose)
{
    LimitsDisclosure limits({u"No stock data"_s, u"No Google Ads"_s});
    EXPECT_FALSE(limits.isOpen());
    // The widget is never shown, so isVisible() would be false in both states; isHidden() tells
    // closed from open.
    EXPECT_TRUE(limits.list()->isHidden());
    EXPECT_EQ(limits.chevron()->name(), u"chevron.right"_s);
    limits.header()->click();
    EXPECT_TRUE(limits.isOpen());
    EXPECT_FALSE(limits.list()->isHidden());
    EXPECT_EQ(limits.chevron()->name(), u"chevron.down"_s);
    EXPECT_EQ(texts(limits.list()), (QStringList{u"• No stock data"_s, u"• No Google Ads"_s}));
    limits.header()->click();
    EXPECT_TRUE(limits.list()->isHidden());
}

} // namespace
