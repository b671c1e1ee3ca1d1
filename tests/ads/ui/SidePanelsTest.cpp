/*
 * Builds the assistant status strip and the weekday and audience boxes from hand-made display
 * values, then checks what a person would read or click. Each test opens a theme scope before its
 * first widget and reads the result back through accessors, child lookups or a signal. The strip
 * tests cover the optional review button and the wrapping of its sentences. The box tests cover
 * what fills a box when data failed, is absent, is empty or is there.
 */
#include "ads/ui/AIHealthStrip.h"
#include "ads/ui/AudiencesView.h"
#include "ads/ui/WeekdayReturnView.h"
#include "app/ui/DesktopWindow.h"
#include "kit/ui/EmptyNote.h"
#include "kit/ui/ExternalButton.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/HairlineRule.h"
#include "kit/ui/InlineFailure.h"
#include "kit/ui/Input.h"
#include "kit/ui/SectionBox.h"
#include "kit/ui/ThemeScope.h"
#include "shell/ui/AppShellView.h"

#include "../AdsFixtures.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace kivo;

TEST(SidePanelsTest, AssistantStripOffersReviewOnlyWithAQueue)
{
    test::ThemeScope theme;
    AIHealthDisplay view{ConnectionDot::ok, u"Supervised"_s,
                         u"help"_s,         u"1 change waits for your OK"_s,
                         u"accuracy"_s,     AIHealthDisplay::reviewQueuePath};
    AIHealthStrip strip(view);
    QList<QString> reviewed;
    QObject::connect(&strip, &AIHealthStrip::reviewRequested, [&reviewed](const QString &path) { reviewed << path; });
    ASSERT_TRUE(strip.reviewButton());
    test::click(strip.reviewButton());
    EXPECT_EQ(reviewed, QList<QString>{u"/dashboard/action-queue"_s});
    EXPECT_EQ(strip.accessibleName(), u"AI status"_s);

    // With neither a pending text nor a review path, a strip built from the same view has no
    // button to offer.
    view.pending.reset();
    view.reviewPath.reset();
    EXPECT_FALSE(AIHealthStrip(view).reviewButton());
}

TEST(SidePanelsTest, AssistantStripSentencesStayOnOneLineWhereThereIsRoom)
{
    test::ThemeScope theme;
    const AIHealthDisplay view{ConnectionDot::ok,
                               u"Supervised"_s,
                               u"Every change waits for your OK."_s,
                               u"1 change waits for your OK"_s,
                               u"Recommendations were right 72% of the time (last 30 days)"_s,
                               AIHealthDisplay::reviewQueuePath};
    AIHealthStrip strip(view);
    // The height is asked for at this width because wrapping text makes it depend on the width.
    strip.resize(1000, strip.heightForWidth(1000));
    strip.show();
    // Pending layout and resize events have to run before shownLines() can reflect the new width.
    QApplication::processEvents();
    const auto sentences = strip.findChildren<FitLabel *>();
    ASSERT_EQ(sentences.size(), 2);
    for (const FitLabel *sentence : sentences)
        EXPECT_EQ(sentence->shownLines(), QStringList{sentence->text()});

    // The smallest window wraps them instead of being widened, and wrapped they stay whole.
    const int smallestRoom = AppShellView::detailWidth(DesktopWindow::smallestSize.width()) - 2 * 24
                             - strip.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The room is the detail width at the smallest window, less 24 on both sides and the scroll
    // bar; a larger minimum would not fit there.
    EXPECT_LE(strip.minimumSizeHint().width(), smallestRoom);
    const int narrowest = strip.minimumSizeHint().width();
    strip.resize(narrowest, strip.heightForWidth(narrowest));
    QApplication::processEvents();
    for (const FitLabel *sentence : sentences) {
        EXPECT_EQ(sentence->shownLines().size(), 2) << sentence->text().toStdString();
        // Rejoining the two lines with one space must give the full text, so a cut or elided word
        // fails here.
        EXPECT_EQ(sentence->shownLines().join(u' '), sentence->text());
    }
}

TEST(SidePanelsTest, BoxesShowFailureNothingEmptyOrContent)
{
    test::ThemeScope theme;
    int retries = 0;
    // No data plus a true flag is the failed case; the click on the inner retry button must come
    // out as the view's own signal.
    WeekdayReturnView failedDays(std::nullopt, true, u"INR"_s);
    QObject::connect(&failedDays, &WeekdayReturnView::retryRequested, [&retries] { ++retries; });
    auto *failure = qobject_cast<InlineFailure *>(failedDays.box()->content());
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->text(), u"Return by day of week couldn’t load."_s);
    test::click(failure->retryButton());
    EXPECT_EQ(retries, 1);

    // No data without the flag is neither failed nor empty, so the box has no content at all.
    EXPECT_FALSE(WeekdayReturnView(std::nullopt, false, u"INR"_s).box()->content());
    EXPECT_FALSE(AudiencesView(std::nullopt, false, u"INR"_s).box()->content());

    // An undefined JSON value still makes a display, which puts this in the empty case and not the
    // absent one.
    const WeekdayDisplay empty = WeekdayDisplay::make(QJsonValue(QJsonValue::Undefined));
    WeekdayReturnView noSpend(empty, false, u"INR"_s);
    auto *note = qobject_cast<EmptyNote *>(noSpend.box()->content());
    ASSERT_TRUE(note);
    EXPECT_EQ(note->titleLabel()->text(), u"No ad spend in the last 30 days"_s);

    AudiencesView noAudiences(QList<AudienceRow>{}, false, u"USD"_s);
    auto *none = qobject_cast<EmptyNote *>(noAudiences.box()->content());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->messageLabel()->text(), AudienceRow::emptyMessage(u"USD"_s));

    AudiencesView failedAudiences(std::nullopt, true, u"USD"_s);
    EXPECT_EQ(qobject_cast<InlineFailure *>(failedAudiences.box()->content())->text(), u"Audiences couldn’t load."_s);
}

TEST(SidePanelsTest, AudienceLinesHaveRulesOnlyBetweenThem)
{
    test::ThemeScope theme;
    const QList<AudienceRow> rows{{u"Yoga"_s, 1200, u"4.62×"_s}, {u"Tea"_s, 50, u"—"_s}, {u"Run"_s, 5, u"1.00×"_s}};
    AudiencesView view(rows, false, u"INR"_s);
    // Three rows have two gaps; a rule above the first or below the last would raise the count.
    EXPECT_EQ(view.findChildren<HairlineRule *>().size(), 2);
    QStringList texts;
    for (const QLabel *label : view.box()->content()->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains(u"on ₹1,200"_s));
}
