/*
 * Feeds the conversation view with display values and checks which parts it shows: starters, setup
 * banner, turns, follow-ups, thinking row or problem banner. Content goes in through setContent
 * alone, and clicks come back as signals that the fixture records, so a click by itself changes
 * nothing in the conversation. Helpers look at visible children only. The last test follows the
 * row widgets across several updates, because turns that stay must keep their widgets.
 */
#include "insights/ui/AskContentView.h"

#include "insights/ui/AskAnswerView.h"
#include "insights/ui/AskPromptButton.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/Input.h"
#include "kit/ui/ThemeScope.h"

#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kivo;
using namespace kivo::AskKivoAI;
using namespace Qt::StringLiterals;

namespace {

const Turn asked{Role::user, u"How are sales?"_s, std::nullopt, std::nullopt};
// The two follow-ups are what the chips are compared with, and the third field is the name shown
// in the "Answered by" line.
const Turn answered{Role::assistant, u"Up 4%.\n- Meta led\n- Google flat"_s, u"Kivo AI"_s,
                    QStringList{u"Why Meta?"_s, u"What next?"_s}};

class AskContentViewTest : public ::testing::Test
{
protected:
    AskContentViewTest()
    {
        QObject::connect(&view, &AskContentView::sendRequested, [this](const QString &text) { sent.append(text); });
        QObject::connect(&view, &AskContentView::retryRequested, [this] { ++retries; });
        QObject::connect(&view, &AskContentView::openConnectionsRequested, [this] { ++opens; });
        view.resize(760, 900);
        view.show();
    }

    // Widgets given to deleteLater live on until their deferred delete event is handled. Sending
    // those events here removes old rows before a test searches the view or checks a QPointer for
    // null.
    void show(const AskDisplay &content)
    {
        view.setContent(content);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // isVisibleTo leaves out children that exist but are hidden, which findChildren alone would
    // return. With the default null name, objects of any name match.
    template<typename T>
    QList<T *> shown(const QString &name = {}) const
    {
        QList<T *> result;
        for (T *child : view.findChildren<T *>(name)) {
            if (child->isVisibleTo(&view))
                result.append(child);
        }
        return result;
    }

    // The texts come in the order of the child objects, and the tests compare them as ordered
    // lists.
    QStringList prompts(AskPromptButton::Kind kind) const
    {
        QStringList texts;
        for (auto *button : shown<AskPromptButton>()) {
            if (button->kind() == kind)
                texts.append(button->question());
        }
        return texts;
    }

    test::ThemeScope theme;
    AskContentView view;
    QStringList sent;
    int retries = 0;
    int opens = 0;
};

} // namespace

TEST_F(AskContentViewTest, AnEmptyConversationOffersTheSixStartersInTwoColumns)
{
    show({.connection = Connection{true, u"Claude"_s, std::nullopt}});
    EXPECT_EQ(prompts(AskPromptButton::Kind::starter), starters());
    const auto buttons = shown<AskPromptButton>();
    ASSERT_EQ(buttons.size(), 6);
    // Same y, a smaller x and equal widths: the first two starters share a row as equal columns.
    EXPECT_EQ(buttons[0]->y(), buttons[1]->y());
    EXPECT_LT(buttons[0]->x(), buttons[1]->x());
    EXPECT_EQ(buttons[0]->width(), buttons[1]->width());

    // Index 3 instead of 0 shows that a button sends its own question and not just the first one.
    test::click(buttons[3]);
    EXPECT_EQ(sent, QStringList{starters().at(3)});

    ASSERT_EQ(shown<QLabel>(u"connectionLine"_s).size(), 1);
    EXPECT_EQ(shown<QLabel>(u"connectionLine"_s).first()->text(), u"On Claude."_s);
    test::click(shown<ArrowLink>().first());
    EXPECT_EQ(opens, 1);
}

TEST_F(AskContentViewTest, SetupNeededShowsTheBannerInsteadOfStarters)
{
    // The message of the connection becomes the banner's text, and needsSetup suppresses the
    // starters although there are no turns.
    show({.connection = Connection{false, u"Kivo AI"_s, u"Add your AI key."_s}, .needsSetup = true});
    EXPECT_TRUE(shown<AskPromptButton>().isEmpty());
    ASSERT_EQ(shown<QWidget>(u"setupBanner"_s).size(), 1);
    const auto labels = shown<QWidget>(u"setupBanner"_s).first()->findChildren<QLabel *>();
    // Looks for the text in any label of the banner, so the test does not depend on how its labels
    // are arranged.
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                            [](QLabel *label) { return label->text() == u"Add your AI key."_s; }));
    test::click(shown<ExternalButton>().first());
    EXPECT_EQ(opens, 1);
}

TEST_F(AskContentViewTest, AConversationWithFollowUps)
{
    show({.turns = {asked, answered}});
    EXPECT_TRUE(prompts(AskPromptButton::Kind::starter).isEmpty());
    ASSERT_EQ(shown<QWidget>(u"questionBubble"_s).size(), 1);
    ASSERT_EQ(shown<AskAnswerView>().size(), 1);
    EXPECT_EQ(shown<AskAnswerView>().first()->answeredByLabel()->text(), u"Answered by Kivo AI"_s);
    EXPECT_EQ(prompts(AskPromptButton::Kind::followUp), *answered.followUps);
    EXPECT_EQ(shown<QWidget>(u"followUps"_s).first()->accessibleName(), u"Ask next"_s);

    // The chip is found by its question, not by position. Clicking inside the loop is fine because
    // the slot only appends to sent and leaves the buttons alone.
    for (auto *chip : shown<AskPromptButton>()) {
        if (chip->question() == u"What next?")
            test::click(chip);
    }
    EXPECT_EQ(sent, QStringList{u"What next?"_s});
}

TEST_F(AskContentViewTest, WaitingShowsTheThinkingRowAndHidesFollowUps)
{
    // The earlier answer still carries two follow-ups, but they must not be offered while the new
    // question waits.
    show({.turns = {asked, answered, asked}, .pending = true});
    EXPECT_EQ(shown<QWidget>(u"thinking"_s).size(), 1);
    EXPECT_TRUE(prompts(AskPromptButton::Kind::followUp).isEmpty());
}

TEST_F(AskContentViewTest, AFailedQuestionOffersTryAgainOnlyWhileItIsLast)
{
    const Problem problem{u"Something went wrong. Try again."_s, u"http_500"_s};
    // The last turn is the unanswered question, so there is something to retry.
    show({.turns = {asked}, .problem = problem});
    ASSERT_EQ(shown<QWidget>(u"problemBanner"_s).size(), 1);
    const auto retry = shown<QWidget>(u"problemBanner"_s).first()->findChildren<QAbstractButton *>();
    ASSERT_EQ(retry.size(), 1);
    EXPECT_EQ(retry.first()->accessibleName(), u"Try again"_s);
    test::click(retry.first());
    EXPECT_EQ(retries, 1);

    // The same problem after an answer: the banner stays, but its button goes because the last
    // turn is no longer a question.
    show({.turns = {asked, answered}, .problem = problem});
    ASSERT_EQ(shown<QWidget>(u"problemBanner"_s).size(), 1);
    EXPECT_TRUE(shown<QWidget>(u"problemBanner"_s).first()->findChildren<QAbstractButton *>().isEmpty());
}

TEST_F(AskContentViewTest, AFailedCheckWithoutAConnectionIsAMutedLine)
{
    // Neither a connection nor setup is reported here, so the failed check must not take the
    // starters away.
    show({.connectionFailed = true});
    ASSERT_EQ(shown<QLabel>(u"checkFailed"_s).size(), 1);
    EXPECT_EQ(prompts(AskPromptButton::Kind::starter).size(), 6);
}

TEST_F(AskContentViewTest, TurnsThatStayKeepTheirRows)
{
    const auto question = [](int n) { return Turn{Role::user, u"Question %1"_s.arg(n), std::nullopt, std::nullopt}; };
    // QPointer turns null when its widget is deleted, so a removed row can be detected without
    // touching freed memory. Sorting by screen position gives the order the user sees, which child
    // order does not promise.
    const auto rows = [this] {
        QList<QPointer<QWidget>> all;
        for (QWidget *row : shown<QWidget>(u"questionBubble"_s))
            all.append(row);
        std::sort(all.begin(), all.end(), [](const QPointer<QWidget> &a, const QPointer<QWidget> &b) {
            return a->mapToGlobal(QPoint()).y() < b->mapToGlobal(QPoint()).y();
        });
        return all;
    };
    // The cast relies on the question bubble being a QLabel, and a null pointer in the list would
    // crash here, so pass only rows that are still alive.
    const auto texts = [](const QList<QPointer<QWidget>> &bubbles) {
        QStringList all;
        for (const auto &bubble : bubbles)
            all.append(static_cast<QLabel *>(bubble.data())->text());
        return all;
    };
    QList<Turn> turns{question(1), answered, question(2)};
    show({.turns = turns, .pending = true});
    const auto before = rows();
    ASSERT_EQ(before.size(), 2);

    // An answer and a question more: the rows shown stay, the new ones come below.
    turns.append(answered);
    turns.append(question(3));
    show({.turns = turns});
    auto after = rows();
    ASSERT_EQ(after.size(), 3);
    // This compares widget pointers, not texts: rebuilding the rows with equal content would fail.
    EXPECT_EQ(after.mid(0, 2), before);
    EXPECT_EQ(texts(after), (QStringList{u"Question 1"_s, u"Question 2"_s, u"Question 3"_s}));

    // The oldest turns let go: their rows go, the others stay.
    turns.remove(0, 2);
    // Question 1 and its answer have been removed, so the conversation now begins with question 2
    // and rows have to be matched from a shifted start.
    show({.turns = turns});
    after = rows();
    // Deleted and not just hidden; this holds because show() has already handled the deferred
    // deletes.
    EXPECT_TRUE(before.first().isNull());
    ASSERT_EQ(after.size(), 2);
    // Question 2 moved from second to first place and is still the widget from the first update.
    EXPECT_EQ(after.first(), before.last());
    EXPECT_EQ(texts(after), (QStringList{u"Question 2"_s, u"Question 3"_s}));

    // Starting over leaves no row; a new conversation starts from the top.
    show({});
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(shown<AskAnswerView>().isEmpty());
    // After a reset the new question must be the sole row, with nothing reused from the earlier
    // turns.
    show({.turns = {question(9)}});
    EXPECT_EQ(texts(rows()), QStringList{u"Question 9"_s});
}
