/*
 * Drives the question box with key events and clicks and checks when it asks to send, when it lets
 * the user type, and how it limits and sizes the draft. The composer reports through signals and
 * keeps its text after sending; whoever owns it passes in the connection and waiting state with
 * setState. The fixture counts both signals, so a test can also prove that nothing was sent.
 */
#include "insights/ui/AskComposer.h"

#include "kit/ui/Input.h"
#include "kit/ui/ThemeScope.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::StringLiterals;

namespace {

class AskComposerTest : public ::testing::Test
{
protected:
    AskComposerTest()
    {
        QObject::connect(&composer, &AskComposer::sendRequested, [this] { ++sends; });
        QObject::connect(&composer, &AskComposer::startOverRequested, [this] { ++startOvers; });
        // Shown and given a size so that visibility checks and field heights come from a real
        // layout.
        composer.resize(800, 80);
        composer.show();
    }

    // sendEvent delivers the key before it returns, so the counters can be read right after a
    // press. Return carries the text \r, as it does from a keyboard.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers, key == Qt::Key_Return ? u"\r"_s : QString());
        QApplication::sendEvent(composer.field(), &event);
    }

    // Declared before the composer, so the theme is there while the composer is built and outlives
    // it on teardown.
    test::ThemeScope theme;
    AskComposer composer;
    int sends = 0;
    int startOvers = 0;
};

} // namespace

TEST_F(AskComposerTest, CanSendAndPlaceholder)
{
    // Sending needs text beyond whitespace, a connected AI and no question waiting. The three
    // false results below break one condition at a time.
    EXPECT_TRUE(AskComposer::canSend(u"Why?"_s, true, false));
    EXPECT_FALSE(AskComposer::canSend(u" \n\t "_s, true, false));
    EXPECT_FALSE(AskComposer::canSend(u"Why?"_s, false, false));
    EXPECT_FALSE(AskComposer::canSend(u"Why?"_s, true, true));
    EXPECT_EQ(AskComposer::placeholder(true), u"Ask about your business"_s);
    EXPECT_EQ(AskComposer::placeholder(false), u"Connect an AI first"_s);
}

TEST_F(AskComposerTest, ReturnSendsAndShiftReturnBreaksTheLine)
{
    press(Qt::Key_Return);
    EXPECT_EQ(sends, 0); // nothing typed
    EXPECT_FALSE(composer.sendButton()->isEnabled());

    test::type(composer.field(), u"Why"_s);
    EXPECT_TRUE(composer.sendButton()->isEnabled());
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(sends, 0);
    EXPECT_EQ(composer.draft(), u"Why\n"_s);

    press(Qt::Key_Return);
    EXPECT_EQ(sends, 1);
    // The screen clears the draft, not the composer.
    EXPECT_EQ(composer.draft(), u"Why\n"_s);

    // The draft is still there, so the button asks to send the same text a second time.
    test::click(composer.sendButton());
    EXPECT_EQ(sends, 2);
    EXPECT_EQ(composer.sendButton()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Return));
}

TEST_F(AskComposerTest, WhileAQuestionWaitsTypingGoesOnButNothingIsSent)
{
    // The flags mean, in order: an AI is connected, a question is waiting, starting over is
    // offered. Waiting blocks both buttons but leaves the field open.
    composer.setState(true, true, true);
    test::type(composer.field(), u"Next"_s);
    EXPECT_EQ(composer.draft(), u"Next"_s);
    press(Qt::Key_Return);
    test::click(composer.sendButton());
    EXPECT_EQ(sends, 0);
    EXPECT_FALSE(composer.sendButton()->isEnabled());
    EXPECT_TRUE(composer.startOverButton()->isVisible());
    EXPECT_FALSE(composer.startOverButton()->isEnabled());

    composer.setState(true, false, true);
    test::click(composer.startOverButton());
    EXPECT_EQ(startOvers, 1);
}

TEST_F(AskComposerTest, WithoutAnAIThereIsNothingToTypeOrSend)
{
    // With a draft that is not blank, the missing connection is what disables the send button.
    composer.setDraft(u"Why?"_s);
    composer.setState(false, false, false);
    EXPECT_FALSE(composer.field()->isEnabled());
    EXPECT_EQ(composer.field()->placeholderText(), u"Connect an AI first"_s);
    EXPECT_FALSE(composer.sendButton()->isEnabled());
    EXPECT_FALSE(composer.startOverButton()->isVisible());
}

TEST_F(AskComposerTest, ADraftIsCutToSixThousandCharactersAtOnce)
{
    composer.setDraft(QString(6000, u'x'));
    EXPECT_EQ(composer.draft().size(), 6000);
    // At the end, the typed y is character 6001 and the one that must be dropped.
    composer.field()->moveCursor(QTextCursor::End);
    test::type(composer.field(), u"y"_s);
    EXPECT_EQ(composer.draft(), QString(6000, u'x'));

    // The first 6000 characters are kept: 3 for abc plus 5997 z.
    composer.setDraft(u"abc"_s + QString(7000, u'z'));
    EXPECT_EQ(composer.draft(), u"abc"_s + QString(5997, u'z'));
}

TEST_F(AskComposerTest, TheFieldGrowsToSixLinesThenScrolls)
{
    // Heights are compared with one another because the pixel values depend on font and style.
    const int oneLine = composer.field()->height();
    composer.setDraft(u"1\n2\n3"_s);
    const int threeLines = composer.field()->height();
    EXPECT_GT(threeLines, oneLine);
    composer.setDraft(u"1\n2\n3\n4\n5\n6"_s);
    const int sixLines = composer.field()->height();
    composer.setDraft(u"1\n2\n3\n4\n5\n6\n7\n8\n9"_s);
    // Growth stops at six lines, so nine lines get the same height.
    EXPECT_EQ(composer.field()->height(), sixLines);
    EXPECT_GT(sixLines, threeLines);
}
