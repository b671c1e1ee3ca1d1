/*
 * Checks the helpers that replace or empty part of a layout while it is on screen, and the space
 * around a hairline. The layout tests share one rule: a removed widget is hidden at once but
 * deleted later, because the click that asked for the change may still be running inside it. They
 * run the deferred deletions by hand, so they can look at the state both before and after.
 */
#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/HairlineRule.h"
#include "kit/ui/Layouts.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

void runDeferredDeletes()
{
    // A null receiver means the pending deletions of all objects. processEvents would leave these
    // events waiting.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

TEST(LayoutsTest, SwapInTakesTheOldPlaceAndOutlivesTheClickThatAskedForIt)
{
    test::ThemeScope theme;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    column->addWidget(new QLabel(u"above"_s));
    QWidget *list = nullptr;
    int built = 0;
    // Declared before it is assigned, so the row's click handler can call it again.
    std::function<void()> rebuild;
    rebuild = [&] {
        auto *next = offScreenPart(column);
        auto *rows = new QVBoxLayout(next);
        auto *row = new QPushButton(u"row %1"_s.arg(++built), next);
        // The row's own click rebuilds the list it stands in.
        QObject::connect(row, &QPushButton::clicked, &host, [&] { rebuild(); });
        rows->addWidget(row);
        swapIn(column, list, next);
    };
    rebuild();
    column->addWidget(new QLabel(u"below"_s));
    host.show();
    // With no old list to replace, the first one went to the end of the column, after "above".
    ASSERT_EQ(column->indexOf(list), 1);
    EXPECT_TRUE(list->isVisible());

    // Turns null when the widget is deleted, so the checks below can ask without touching freed
    // memory.
    QPointer<QWidget> first = list;
    test::click(list->findChild<QPushButton *>());
    ASSERT_NE(list, first.data());
    // Still between "above" and "below". A list merely appended would be at 2, and an old one left
    // in the layout would make the count 4.
    EXPECT_EQ(column->indexOf(list), 1);
    EXPECT_EQ(column->count(), 3);
    EXPECT_TRUE(list->isVisible());
    // The old list is out of sight at once, and goes once the event loop is back.
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isHidden());
    runDeferredDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(host.findChildren<QPushButton *>().size(), 1);
}

TEST(LayoutsTest, ClearLayoutKeepsOnlyTheTrailingItemsAsked)
{
    test::ThemeScope theme;
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    QList<QPointer<QLabel>> labels;
    for (int i = 0; i < 3; ++i) {
        labels << new QLabel(QString::number(i));
        column->addWidget(labels.last());
    }
    column->addStretch(1);
    host.show();

    // Of the four items, three labels and the stretch, the last one stays.
    clearLayout(column, 1);
    ASSERT_EQ(column->count(), 1);
    EXPECT_NE(column->itemAt(0)->spacerItem(), nullptr);
    for (const auto &label : labels)
        EXPECT_TRUE(label->isHidden());
    runDeferredDeletes();
    for (const auto &label : labels)
        EXPECT_FALSE(label);

    // Without a number nothing is kept, so the stretch goes too.
    clearLayout(column);
    EXPECT_EQ(column->count(), 0);
}

TEST(LayoutsTest, HairlineKeepsItsSpaceOnBothSides)
{
    test::ThemeScope theme;
    for (const Qt::Orientation orientation : {Qt::Horizontal, Qt::Vertical}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        HairlineRule rule(nullptr, orientation);
        rule.setSpace(4);
        const bool level = orientation == Qt::Horizontal;
        // 4 of space, 1 of line and 4 of space make 9, which puts the line at offset 4.
        EXPECT_EQ(level ? rule.sizeHint().height() : rule.sizeHint().width(), 9);
        rule.resize(level ? QSize(20, 9) : QSize(9, 20));
        QImage image(rule.size(), QImage::Format_ARGB32);
        // A new image holds undefined pixels, so the alpha checks need it cleared first.
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the window background, which would otherwise fill the
        // pixels that have to stay clear.
        rule.render(&image, {}, {}, QWidget::DrawChildren);
        const auto at = [&](int across) { return level ? image.pixelColor(10, across) : image.pixelColor(across, 10); };
        EXPECT_GT(at(4).alpha(), 0);
        // The two outer edges and the two direct neighbours of the line.
        for (const int across : {0, 3, 5, 8})
            EXPECT_EQ(at(across).alpha(), 0) << across;
    }
}
