/*
 * Checks the helper that lists labels whose text is cut off. The first test runs a table of single
 * labels, each forced to a size inside a larger frame, and compares the number of findings with
 * the expected one. The second looks at clipping by an ancestor, where the label itself is big
 * enough. The frames are shown and events processed before the search, so that layout has settled.
 */
#include "support/CutLabels.h"
#include "kit/ui/FitLabel.h"
#include "kit/ui/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

const QString sentence = u"Meta did not confirm the result. Do not repeat this; check it first."_s;

} // namespace

TEST(CutLabelsTest, FindsTextWithoutRoomAndPassesWhatFitsOrIsShortenedOnPurpose)
{
    struct Case
    {
        const char *name;
        // Builds the label as a child of the given frame, which owns it and deletes it at the end
        // of the case.
        std::function<QWidget *(QWidget *)> make;
        QSize size;
        bool cut;
    };
    const Case cases[] = {
        {"wrapped, high enough",
         [](QWidget *p) {
             auto *l = new QLabel(sentence, p);
             l->setWordWrap(true);
             return l;
         },
         {160, 200},
         false},
        {"wrapped, one line short",
         [](QWidget *p) {
             auto *l = new QLabel(sentence, p);
             l->setWordWrap(true);
             return l;
         },
         {160, 20},
         true},
        {"one line, too narrow", [](QWidget *p) { return new QLabel(u"Every change waits"_s, p); }, {40, 30}, true},
        {"one line, descenders lost", [](QWidget *p) { return new QLabel(u"Spend typography"_s, p); }, {400, 8}, true},
        {"fitted, shrunk within its scale",
         [](QWidget *p) {
             // The width is two pixels less than the text needs in the application font. A scale
             // down to 0.5 allows far more shrinking than that, so no ellipsis is needed.
             auto *l = new FitLabel(u"16 Sep"_s, p);
             l->setMinimumScale(0.5);
             return l;
         },
         {QFontMetrics(QApplication::font()).horizontalAdvance(u"16 Sep"_s) - 2, 30},
         false},
        {"fitted, ending in an ellipsis",
         [](QWidget *p) { return new FitLabel(u"16 September"_s, p); },
         {30, 30},
         true},
        {"fitted, ellipsis asked for",
         [](QWidget *p) {
             auto *l = new FitLabel(sentence, p);
             l->setMaxLines(2);
             Theme::setElidesOnPurpose(l);
             return l;
         },
         {120, 200},
         false},
        {"shortened by the screen",
         [](QWidget *p) {
             // The label has room for its own text here; the shortening happened in the string,
             // and the whole name is left in the accessible name.
             auto *l = new QLabel(u"Saffron…"_s, p);
             l->setAccessibleName(u"Saffron & Sage"_s);
             return l;
         },
         {200, 30},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget frame;
        QWidget *label = c.make(&frame);
        // There is no layout to undo this size, and the 600 by 300 frame is larger than every
        // case, so the frame itself clips nothing.
        label->setGeometry(QRect(QPoint(0, 0), c.size));
        frame.resize(600, 300);
        frame.show();
        QApplication::processEvents();
        EXPECT_EQ(test::cutLabels(&frame).size(), c.cut ? 1 : 0) << test::cutLabels(&frame).join(u'\n').toStdString();
    }
}

TEST(CutLabelsTest, AContainerThatClipsCutsAndScrollingDoesNot)
{
    QWidget frame;
    auto *small = new QWidget(&frame);
    small->setGeometry(0, 0, 60, 20);
    auto *label = new QLabel(u"Outside"_s, small);
    // The label has its full size hint but starts at 10 in a container 20 high, so what lies below
    // its first 10 pixels is clipped.
    label->setGeometry(0, 10, label->sizeHint().width(), label->sizeHint().height());

    auto *scroller = new QScrollArea(&frame);
    scroller->setGeometry(0, 100, 300, 60);
    auto *long_ = new QWidget;
    auto *stack = new QVBoxLayout(long_);
    // Twenty rows do not fit in a scroller 60 high, yet the hidden ones can be scrolled to and
    // must not be reported.
    for (int i = 0; i < 20; ++i)
        stack->addWidget(new QLabel(u"Row %1"_s.arg(i)));
    scroller->setWidget(long_);
    frame.resize(400, 300);
    frame.show();
    QApplication::processEvents();

    const QStringList found = test::cutLabels(&frame);
    ASSERT_EQ(found.size(), 1) << found.join(u'\n').toStdString();
    EXPECT_TRUE(found.first().contains(u"Outside"_s));
}
