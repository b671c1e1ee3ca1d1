/*
 * Builds one window holding a wide range of kit, home and ads views with fixed sample data, draws
 * it off a real layout pass and checks that it comes out on the dark canvas colour. makeGallery
 * assembles the widget tree and hands it over without a parent; the test owns it, shows it, lets
 * the layouts settle, resizes it to its content and grabs it as an image. The picture can also be
 * written to a path given in the environment, so the views can be looked at by eye.
 */
#include "ThemeScope.h"

#include "ads/ui/VerdictLabel.h"
#include "home/ui/GoalsCardView.h"
#include "home/ui/MetricTile.h"
#include "kit/ui/AmountField.h"
#include "kit/ui/ArrowLink.h"
#include "kit/ui/ConfirmBox.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/JumpButton.h"
#include "kit/ui/LeadBlock.h"
#include "kit/ui/NoticeCard.h"
#include "kit/ui/RangePicker.h"
#include "kit/ui/ScreenHeader.h"
#include "kit/ui/ScreenStateView.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/SectionLabel.h"
#include "kit/ui/SegmentedPicker.h"
#include "kit/ui/StaleBanner.h"
#include "kit/ui/StatusDot.h"
#include "kit/ui/UpdatedLabel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Every kit view in one window, as a screen would place them.
QWidget *makeGallery()
{
    // Has no parent, so the caller must delete it. The widgets below are also made without
    // parents: they get one when their layout is installed in, or added to, a layout that belongs
    // to a widget, so deleting the window frees them too.
    auto *window = new QWidget;
    // The test reads this surface's colour back from a pixel in the window's margin.
    Theme::setSurface(window, Theme::Surface::canvas);
    auto *page = new QVBoxLayout(window);
    // No side margins here, so the header can span the full width; the body column below brings
    // its own 24 on each side. The 24 at the bottom leaves a strip where no view is drawn.
    page->setContentsMargins(0, 0, 0, 24);
    page->setSpacing(16);

    auto *trailing = new QWidget;
    auto *trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(0, 0, 0, 0);
    trailingRow->setSpacing(12);
    auto *updated = new UpdatedLabel;
    // Five minutes ago, counted from now, so this label's input differs from run to run.
    updated->setState(QDateTime::currentDateTimeUtc().addSecs(-300), false);
    trailingRow->addWidget(updated);
    // 7 chooses the "7 days" segment, the middle one of three.
    trailingRow->addWidget(new RangePicker(7));
    trailingRow->addWidget(new JumpButton);
    page->addWidget(new ScreenHeader(u"Home"_s, trailing));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 0, 24, 0);
    body->setSpacing(16);
    page->addLayout(body);

    body->addWidget(new LeadBlock(u"Sales today so far"_s, u"₹1,24,500"_s,
                                  u"Up 12% on the same time yesterday, with ad spend flat."_s, true));
    body->addWidget(new StaleBanner(u"You're offline."_s));

    auto *tiles = new QHBoxLayout;
    tiles->setSpacing(12);
    // The three tiles differ in which optional parts they carry: change and note, change alone,
    // then neither. The last one also has by far the longest value, which shows what a tile does
    // when its figure needs more room than its neighbours'.
    tiles->addWidget(
        new MetricTile({u"Profit"_s, u"₹38,200"_s, u"+8.1%"_s, Tone::good, u"After ad spend and costs"_s}));
    tiles->addWidget(new MetricTile({u"Ad spend"_s, u"₹21,050"_s, u"-3.4%"_s, Tone::bad, std::nullopt}));
    tiles->addWidget(
        new MetricTile({u"Orders"_s, u"1,204,331,882 orders"_s, std::nullopt, Tone::neutral, std::nullopt}));
    body->addLayout(tiles);

    auto *box = new SectionBox(u"Campaigns"_s);
    auto *aside = new QWidget;
    auto *asideRow = new QHBoxLayout(aside);
    asideRow->setContentsMargins(0, 0, 0, 0);
    asideRow->setSpacing(12);
    asideRow->addWidget(new QLabel(u"Day 10 of 30"_s));
    asideRow->addWidget(new ArrowLink(u"Goals"_s));
    box->setAside(aside);
    auto *content = new QWidget;
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    auto *chips = new SegmentedPicker;
    // The last argument is an index, so 1 chooses "Winners 3".
    chips->setOptions({u"All 12"_s, u"Winners 3"_s, u"Wasting 4"_s}, 1);
    grid->addWidget(chips, 0, 0);
    grid->addWidget(new SearchField(u"Search campaigns"_s), 0, 1);
    grid->addWidget(new VerdictLabel(AdRow::Verdict::winner), 1, 0);
    grid->addWidget(new VerdictLabel(AdRow::Verdict::wasting), 1, 1);
    auto *dots = new QHBoxLayout;
    dots->setSpacing(6);
    for (const auto state : {ConnectionDot::ok, ConnectionDot::attention, ConnectionDot::problem, ConnectionDot::off})
        dots->addWidget(new StatusDot(state, 10));
    // The stretch takes the spare width, which keeps the dots together at the left instead of
    // spread over the cell.
    dots->addStretch(1);
    grid->addLayout(dots, 2, 0);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(new ExternalButton(u"Open in Ads Manager"_s, false));
    buttons->addWidget(new ExternalButton(u"Reconnect"_s, true));
    auto *disabled = new ExternalButton(u"Disabled"_s, false);
    disabled->setEnabled(false);
    buttons->addWidget(disabled);
    auto *quiet = new QPushButton(u"Quiet"_s);
    Theme::setButtonStyle(quiet, ButtonStyle::quiet);
    buttons->addWidget(quiet);
    buttons->addStretch(1);
    grid->addLayout(buttons, 2, 1);
    // From here the grid holds the form controls: the field at the left of row 3 and two confirm
    // boxes at the right, one unchecked in row 3 and one checked in row 4. The cell numbers decide
    // the places, so the checked box stands below although it is made first.
    auto *amount = new AmountField(u"Daily budget"_s);
    amount->setText(u"2500.00"_s);
    grid->addWidget(amount, 3, 0);
    auto *approved = new ConfirmBox(u"Approved"_s);
    approved->setChecked(true);
    grid->addWidget(approved, 4, 1);
    grid->addWidget(new ConfirmBox(u"I understand this changes the live campaign's daily budget "
                                   "on Meta and that it can take a few minutes to apply."_s),
                    3, 1);
    box->setContent(content);
    body->addWidget(box);

    auto *failure = new InlineFailure(u"This month’s numbers"_s);
    body->addWidget(failure);
    auto *note = new EmptyNote(u"No campaigns yet"_s, u"Campaigns show up here once Meta sends them."_s);
    note->setActionTitle(u"Refresh"_s);
    body->addWidget(note);
    auto *state = new ScreenStateView(u"Couldn't load your sales"_s, new QLabel(u"content"_s));
    // A failure without a snapshot makes the view show its notice; with true here it would show
    // the "content" label instead.
    state->setStatus(ScreenStatus::failed(u"Kivo Ads didn't answer in time."_s), false);
    body->addWidget(state);
    auto *accent = new QPushButton(u"Accent, stretched"_s);
    Theme::setButtonStyle(accent, ButtonStyle::accent);
    body->addWidget(accent);
    body->addWidget(new SectionLabel(u"SECTION LABEL"_s));

    using T = GoalsPace::Tone;
    // The texts come in as UTF-8 bytes because they hold signs such as ₹ and ÷, which a Latin-1
    // conversion would garble. An empty progress is passed on as it is, so a line can do without
    // one.
    const auto goal = [](GoalsPace::Key key, const char *label, const char *actual, const char *target,
                         const char *detail, T tone, std::optional<double> progress) {
        GoalsPace::Line line;
        line.key = key;
        line.label = QString::fromUtf8(label);
        line.actual = QString::fromUtf8(actual);
        line.goal = QString::fromUtf8(target);
        line.detail = QString::fromUtf8(detail);
        line.tone = tone;
        line.progress = progress;
        return line;
    };
    GoalsPace::Card pace;
    pace.kind = GoalsPace::Card::Kind::pace;
    pace.elapsed = 10;
    pace.days = 30;
    pace.off = 1;
    // The sample figures agree with day 10 of 30. An ad budget of 1,20,000 spent in 10 days makes
    // 3,60,000 in 30, which is 60,000 over the 3,00,000 goal, and 1,20,000 / 3,00,000 gives the
    // progress of 0.4. Sales of 4,10,000 make 12,30,000 in the same way, with 0.41 of the goal
    // reached. One line of the three is bad, hence off = 1. Change one figure and the others have
    // to follow, as the card is handed finished texts.
    pace.lines = {
        goal(GoalsPace::Key::monthlyBudget, "Ad budget", "₹1,20,000", "₹3,00,000",
             "On pace to spend ₹3,60,000, ₹60,000 over budget", T::bad, 0.4),
        goal(GoalsPace::Key::monthlySales, "Sales", "₹4,10,000", "₹10,00,000", "On pace for ₹12,30,000", T::good, 0.41),
        goal(GoalsPace::Key::targetROAS, "Return on ad spend", "3.42", "3.00",
             "Store sales ÷ all ad spend this month, at or above the goal", T::good, std::nullopt)};
    body->addWidget(new GoalsCardView(pace));
    // A card left at its defaults, to draw the view without any lines.
    body->addWidget(new GoalsCardView(GoalsPace::Card{}));
    return window;
}

} // namespace

TEST(KitGalleryTest, EveryViewDrawsInTheDarkScheme)
{
    test::ThemeScope theme;
    // Declared after the theme scope, so the widgets are destroyed while the theme is still in
    // force.
    std::unique_ptr<QWidget> gallery(makeGallery());
    // Layouts settle through posted events: show, let them run, then size to the content.
    gallery->resize(900, 400);
    gallery->show();
    QCoreApplication::processEvents();
    // Where text wraps, the height depends on the width, so the height is asked for at exactly
    // 900; the size hint alone could belong to another width. The second round of events lays the
    // views out at the new size before the grab.
    gallery->resize(900, gallery->hasHeightForWidth() ? gallery->heightForWidth(900) : gallery->sizeHint().height());
    QCoreApplication::processEvents();
    const QImage image = gallery->grab().toImage();
    // Stops here on a null image, which has no pixel to read. The point read next, 2 from the left
    // and 2 from the bottom, lies inside the 24 margins, clear of the views.
    ASSERT_FALSE(image.isNull());
    // The window is drawn on the canvas colour.
    EXPECT_EQ(image.pixelColor(2, image.height() - 2), QColor(18, 18, 17));
    // Set this variable to a file path to keep the picture; the suffix picks the image format.
    // Unset or empty, nothing is written.
    const QByteArray out = qgetenv("KIVO_KIT_GALLERY");
    if (!out.isEmpty())
        image.save(QString::fromLocal8Bit(out));
}
