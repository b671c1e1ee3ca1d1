/*
 * Checks the small display views by building them, changing their state through setters and
 * reading back what their child labels and buttons show. Views whose width matters are put in a
 * window through host, which also runs the layout; others are shown on their own. Clicks go
 * through the helpers in Input.h, and signals are counted by lambdas. Colours and sizes are
 * compared as literal values, so a change of theme values has to be made here as well.
 */
#include "Input.h"
#include "ThemeScope.h"

#include "ads/ui/VerdictLabel.h"
#include "home/ui/MetricTile.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/StaleBanner.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/UpdatedLabel.h"
#include "support/UserLocale.h"

#include <QAccessible>
#include <QGraphicsEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeZone>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

class DisplayViewsTest : public ::testing::Test
{
protected:
    // A fixture member outlives the locals of a test body, so the views made there are gone before
    // the theme scope ends.
    test::ThemeScope theme;
};

// Places a view in a window of the given width, as a screen column would.
std::unique_ptr<QWidget> host(QWidget *view, int width)
{
    auto window = std::make_unique<QWidget>();
    auto *column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    // The layout makes the window the parent of the view, so the returned pointer owns both. The
    // view must come from new, and the window must be kept for as long as the view is used.
    column->addWidget(view);
    // The stretch takes the spare part of the 600 pixels, so the view is not pulled to the
    // window's height.
    column->addStretch(1);
    window->resize(width, 600);
    window->show();
    // Showing posts layout and paint events; they are handled here so that callers can read final
    // sizes at once.
    QCoreApplication::processEvents();
    return window;
}

} // namespace

TEST_F(DisplayViewsTest, TileKeepsItsHeightWithoutDetailAndShrinksLongValues)
{
    auto *withDetail = new MetricTile({u"Profit"_s, u"₹38,200"_s, u"+8%"_s, Tone::good, u"After costs"_s});
    auto *without = new MetricTile({u"Orders"_s, u"1,204"_s, std::nullopt, Tone::neutral, std::nullopt});
    auto window = std::make_unique<QWidget>();
    auto *row = new QHBoxLayout(window.get());
    row->addWidget(withDetail);
    row->addWidget(without);
    window->resize(400, 200);
    window->show();
    QCoreApplication::processEvents();

    // The tile without a detail still shows a line with a space in it, which is what keeps the two
    // heights equal.
    EXPECT_EQ(without->sizeHint().height(), withDetail->sizeHint().height());
    EXPECT_EQ(withDetail->toolTip(), u"After costs"_s);
    EXPECT_EQ(without->toolTip(), QString());
    EXPECT_EQ(without->detailLabel()->text(), u" "_s);
    // Help that looks like markup is shown as written.
    without->setTile({u"Orders"_s, u"1,204"_s, std::nullopt, Tone::neutral, u"<b>Paid</b> orders"_s});
    // Qt would draw these tags as rich text, so they must arrive escaped in the tool tip.
    EXPECT_TRUE(without->toolTip().contains(u"&lt;b&gt;Paid&lt;/b&gt; orders"_s));

    // A value too wide first shrinks, never below 70 %, then is cut.
    FitLabel *value = withDetail->valueLabel();
    const int full = value->font().pixelSize();
    withDetail->setTile({u"Profit"_s, u"₹38,200.55 (+₹1,200)"_s, std::nullopt, Tone::neutral, std::nullopt});
    // 85 % of the width the text needs at full size lies between the 70 % floor and the whole, so
    // shrinking alone is enough and the line stays uncut.
    value->resize(QFontMetrics(value->font()).horizontalAdvance(value->text()) * 85 / 100, value->height());
    EXPECT_LT(value->fittedPixelSize(), full);
    EXPECT_EQ(value->shownLines(), QStringList{value->text()});
    // 40 pixels are too few even at the smallest size. The floor is 0.7 × 16 = 11.2, and it
    // becomes 12 because 11 would already be below 70 %.
    value->resize(40, value->height());
    EXPECT_EQ(value->fittedPixelSize(), 12); // 70 % of 16, rounded up to whole pixels
    EXPECT_TRUE(value->shownLines().constFirst().endsWith(u"…"_s));
}

TEST_F(DisplayViewsTest, TileDetailTakesTheToneColour)
{
    MetricTile tile({u"Spend"_s, u"₹1"_s, u"-3%"_s, Tone::bad, std::nullopt});
    tile.show();
    EXPECT_EQ(tile.detailLabel()->palette().color(QPalette::WindowText), QColor(229, 128, 107));
    // Setting the tile again must recolour the existing detail label, not just replace its text.
    tile.setTile({u"Spend"_s, u"₹1"_s, u"0%"_s, Tone::neutral, std::nullopt});
    EXPECT_EQ(tile.detailLabel()->palette().color(QPalette::WindowText), QColor(154, 152, 144));
}

TEST_F(DisplayViewsTest, NoticeCardStaysNarrowWithItsButtonOnlyWithATitle)
{
    auto *card = new NoticeCard(u"wifi.exclamationmark"_s, u"Couldn't load"_s, u"Try again in a moment."_s);
    // The column is far wider than the card's content needs, so the width and position checked at
    // the end come from the card's own limit.
    auto window = host(card, 1000);
    EXPECT_FALSE(card->actionButton()->isVisible());

    int triggered = 0;
    QObject::connect(card, &NoticeCard::actionTriggered, [&triggered] { ++triggered; });
    card->setActionTitle(u"Try again"_s);
    // The button has only just appeared; the layout has to run before its width can be read.
    QCoreApplication::processEvents();
    ASSERT_TRUE(card->actionButton()->isVisible());
    EXPECT_EQ(card->actionButton()->width(), 180);
    test::click(card->actionButton());
    EXPECT_EQ(triggered, 1);
    // Taking the title away hides the button at once, without events being processed.
    card->setActionTitle(std::nullopt);
    EXPECT_FALSE(card->actionButton()->isVisible());

    // The visible box is the parent of the title, inside the card. It stops at 460 in the 1000
    // wide column and stays at the left edge.
    const QWidget *box = card->titleLabel()->parentWidget();
    EXPECT_EQ(box->width(), 460);
    EXPECT_EQ(box->x(), 0);
}

TEST_F(DisplayViewsTest, EmptyNoteShowsOnlyWhatItHas)
{
    EmptyNote note(u"No alerts"_s);
    note.show();
    EXPECT_FALSE(note.messageLabel()->isVisible());
    EXPECT_FALSE(note.actionButton()->isVisible());
    note.setMessage(u"New alerts show up here."_s);
    // The note is already on screen, so a part that gets its text later must show itself straight
    // away.
    EXPECT_TRUE(note.messageLabel()->isVisible());
    int triggered = 0;
    QObject::connect(&note, &EmptyNote::actionTriggered, [&triggered] { ++triggered; });
    note.setActionTitle(u"Refresh"_s);
    ASSERT_TRUE(note.actionButton()->isVisible());
    test::click(note.actionButton());
    EXPECT_EQ(triggered, 1);
    // The title can be taken back as well, which hides the button again.
    note.setActionTitle(std::nullopt);
    EXPECT_FALSE(note.actionButton()->isVisible());
}

TEST_F(DisplayViewsTest, SectionBoxInsetsItsContentOnlyWhenPadded)
{
    for (const bool padded : {true, false}) {
        auto *box = new SectionBox(u"Best sellers"_s, padded);
        auto *content = new QLabel(u"rows"_s);
        box->setContent(content);
        auto window = host(box, 500);
        const int inset = padded ? 16 : 0;
        // This position is relative to the content's parent, so the checks hold only while the
        // content is a direct child of the box.
        EXPECT_EQ(content->x(), inset) << padded;
        // QRect::right() is the last pixel inside, one less than x plus width, hence the extra 1.
        // In a box 500 wide, padded content ends at pixel 483, and 500 - 483 - 1 = 16.
        EXPECT_EQ(box->width() - content->geometry().right() - 1, inset) << padded;
        EXPECT_EQ(box->height() - content->geometry().bottom() - 1, inset) << padded;
    }
}

TEST_F(DisplayViewsTest, AsideTextsDefaultToTheSecondaryCaption)
{
    SectionBox box(u"Goals"_s);
    auto *aside = new QWidget;
    auto *row = new QHBoxLayout(aside);
    auto *plain = new QLabel(u"Day 3 of 30"_s);
    auto *own = new QLabel(u"own"_s);
    // This label has its own font before it is handed over, and setAside must leave that alone.
    // The size is in points, so it is read back with pointSize, while the caption default is in
    // pixels.
    own->setFont(QFont(own->font().family(), 20));
    row->addWidget(plain);
    row->addWidget(own);
    box.setAside(aside);
    box.show();
    EXPECT_EQ(plain->font().pixelSize(), 11);
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), QColor(154, 152, 144));
    EXPECT_EQ(own->font().pointSize(), 20);
}

TEST_F(DisplayViewsTest, VerdictLabelTakesNoSpaceWithoutAVerdict)
{
    auto *verdict = new VerdictLabel(std::nullopt);
    auto window = host(verdict, 300);
    EXPECT_FALSE(verdict->isVisible());
    // Within a window, the label shows and hides itself as the verdict comes and goes.
    verdict->setVerdict(AdRow::Verdict::wasting);
    EXPECT_TRUE(verdict->isVisible());
    EXPECT_EQ(verdict->text(), u"Wasting money"_s);
    verdict->setVerdict(std::nullopt);
    EXPECT_FALSE(verdict->isVisible());

    // Made without a parent and without a verdict, it never opens as a window of its own.
    VerdictLabel loose(std::nullopt);
    loose.setVerdict(AdRow::Verdict::winner);
    EXPECT_FALSE(loose.isVisible());
}

TEST_F(DisplayViewsTest, StatusDotIsSkippedByScreenReaders)
{
    StatusDot dot(ConnectionDot::off, 8);
    dot.show();
    EXPECT_EQ(dot.size(), QSize(8, 8));
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&dot);
    ASSERT_NE(accessible, nullptr);
    // The dot is shown on screen but reports itself as invisible to assistive tools, which is what
    // makes a reader pass over it.
    EXPECT_TRUE(accessible->state().invisible);
}

TEST_F(DisplayViewsTest, FitLabelIsReadOutWholeEvenWhenCut)
{
    FitLabel label(u"Prospecting | Kurtas | Broad audience, all of India"_s);
    // Too narrow for the text, so what is painted and what is read out must differ.
    label.resize(60, 20);
    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(&label);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->role(), QAccessible::StaticText);
    EXPECT_EQ(read->text(QAccessible::Name), label.text());
    // The interface fetched before the change is used again, so the name has to come from the
    // label's current text and not from a stored copy.
    label.setText(u"₹1,68,420"_s);
    EXPECT_EQ(read->text(QAccessible::Name), u"₹1,68,420"_s);
}

// Heights are kept per width between layout passes; a new text, font or line limit
// lays the text out again.
TEST_F(DisplayViewsTest, FitLabelHeightFollowsItsTextFontAndLines)
{
    FitLabel label(u"Spend rose"_s);
    label.setMaxLines(4);
    const int line = label.heightForWidth(200);
    // At 60 pixels the two words no longer share a line, so the height doubles.
    EXPECT_EQ(label.heightForWidth(60), 2 * line);

    label.setText(u"Spend on Summer sale rose 40% today against a usual day"_s);
    EXPECT_GT(label.heightForWidth(200), line);
    // The height for 60 was already asked for with the old text, so a stale value of two lines
    // would show up here. The new text needs more room and stops at the limit of four.
    EXPECT_EQ(label.heightForWidth(60), 4 * line);

    QFont larger = label.font();
    // QFont::pixelSize() is -1 for a font set in points; QFontInfo gives the size actually in use.
    larger.setPixelSize(QFontInfo(larger).pixelSize() * 2);
    label.setFont(larger);
    // Wide enough for the whole text on one line, which gives the new line height to measure
    // against.
    const int largerLine = label.heightForWidth(100000);
    EXPECT_GT(largerLine, line);
    EXPECT_EQ(label.heightForWidth(60), 4 * largerLine);

    label.setMaxLines(2);
    // The limit changes while text, font and width stay the same, so it too must discard the kept
    // height.
    EXPECT_EQ(label.heightForWidth(60), 2 * largerLine);
}

TEST_F(DisplayViewsTest, DisabledExternalButtonFadesAndIgnoresClicks)
{
    auto *button = new ExternalButton(u"Open in Ads Manager"_s, false);
    auto window = host(button, 300);
    int clicks = 0;
    QObject::connect(button, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // The effect is there from the start and is switched on and off with the enabled state, so the
    // pointer stays set while the button looks normal.
    ASSERT_NE(button->graphicsEffect(), nullptr);
    EXPECT_FALSE(button->graphicsEffect()->isEnabled());
    test::click(button);
    EXPECT_EQ(clicks, 1);

    // Disabled through its parent, as a screen disables its content.
    window->setEnabled(false);
    // The button's own setEnabled was not called; it has to react to the change passed down from
    // its parent.
    EXPECT_TRUE(button->graphicsEffect()->isEnabled());
    test::click(button);
    EXPECT_EQ(clicks, 1);
    window->setEnabled(true);
    EXPECT_FALSE(button->graphicsEffect()->isEnabled());
}

TEST_F(DisplayViewsTest, InlineFailureNamesThePartAndRetriesOnce)
{
    InlineFailure failure(u"Best sellers"_s);
    failure.show();
    int retries = 0;
    QObject::connect(&failure, &InlineFailure::retryRequested, [&retries] { ++retries; });
    EXPECT_EQ(failure.text(), u"Best sellers couldn’t load."_s);
    test::click(failure.retryButton());
    EXPECT_EQ(retries, 1);
}

TEST_F(DisplayViewsTest, StaleBannerCutsALongReasonAfterTwoLines)
{
    auto *banner = new StaleBanner(u"Kivo Ads could not be reached because the connection was lost "
                                   "while the numbers were loading, so the figures below are older "
                                   "than you may expect and will refresh once you are back."_s);
    auto window = host(banner, 420);
    // These are the lines as laid out, with the ellipsis already in the last one.
    const QStringList lines = banner->textLabel()->shownLines();
    EXPECT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.constLast().endsWith(u"…"_s));
    // A long reason must not squeeze the button: the text gives way, and the button keeps its full
    // size hint.
    EXPECT_EQ(banner->retryButton()->size(), banner->retryButton()->sizeHint());
}

TEST_F(DisplayViewsTest, UpdatedLabelSaysUpdatingOrHides)
{
    auto *label = new UpdatedLabel;
    auto window = host(label, 300);
    EXPECT_FALSE(label->isVisible());
    // While an update runs, its wording wins over the age, even though a time is given.
    label->setState(QDateTime::currentDateTimeUtc(), true);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), u"Updating…"_s);
    // This uses the real clock; ten seconds still count as just now.
    label->setState(QDateTime::currentDateTimeUtc().addSecs(-10), false);
    EXPECT_EQ(label->text(), u"Updated just now"_s);
    // With neither a time nor an update under way there is nothing to say, so the label hides
    // again.
    label->setState(std::nullopt, false);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(DisplayViewsTest, UpdatedLabelWordsTheAgeInEnglishUnderAGermanOrArabicLocale)
{
    // A fixed time keeps the age independent of when the test runs.
    const QDateTime now(QDate(2026, 12, 13), QTime(12, 0), QTimeZone::utc());
    // The wording is English for all three users. Only the abbreviation differs, "min" for de_DE
    // and "min." for the other two, and ar_EG still gets the digit 2.
    for (const auto &[user, text] :
         {std::pair{u"de_DE"_s, u"Updated 2 min ago"_s}, std::pair{u"ar_EG"_s, u"Updated 2 min. ago"_s},
          std::pair{u"en_US"_s, u"Updated 2 min. ago"_s}}) {
        test::UserLocale locale(user);
        auto *label = new UpdatedLabel;
        // The clock is set before the state, so the age is counted from the fixed time: 120
        // seconds make 2 minutes.
        label->setClock([now] { return now; });
        auto window = host(label, 300);
        label->setState(now.addSecs(-120), false);
        EXPECT_EQ(label->text(), text) << user.toStdString();
    }
}
