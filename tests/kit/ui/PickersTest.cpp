#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/RangePicker.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SegmentedPicker.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

QStringList texts(const QList<QPushButton *> &segments)
{
    QStringList result;
    for (const QPushButton *segment : segments)
        result << segment->text();
    return result;
}

QList<bool> chosen(const RangePicker &picker)
{
    QList<bool> result;
    for (const QPushButton *segment : picker.segments())
        result << segment->property("kivoChosen").toBool();
    return result;
}

} // namespace

TEST(RangePickerTest, ShowsTheGivenPeriodAndReportsEveryClick)
{
    test::ThemeScope theme;
    RangePicker picker(7);
    picker.show();
    EXPECT_EQ(texts(picker.segments()), (QStringList{u"Today"_s, u"7 days"_s, u"30 days"_s}));
    EXPECT_EQ(chosen(picker), (QList<bool>{false, true, false}));
    EXPECT_EQ(picker.accessibleName(), u"Period"_s);

    QList<int> selected;
    QObject::connect(&picker, &RangePicker::selected, [&selected](int days) { selected << days; });
    test::click(picker.segments()[1]);
    test::click(picker.segments()[2]);
    EXPECT_EQ(selected, (QList<int>{7, 30}));
    // The screen decides; until it passes the new period back the old one stays chosen.
    EXPECT_EQ(chosen(picker), (QList<bool>{false, true, false}));

    picker.setDays(2);
    EXPECT_EQ(chosen(picker), (QList<bool>{false, false, false}));
    picker.setDays(1);
    EXPECT_EQ(chosen(picker), (QList<bool>{true, false, false}));
}

TEST(SegmentedPickerTest, ReportsClicksWithoutMovingTheSelection)
{
    test::ThemeScope theme;
    SegmentedPicker picker;
    enum class Filter { all, winners, wasting };
    const QList<Filter> options{Filter::all, Filter::winners, Filter::wasting};
    picker.setOptions(options, Filter::winners, [](Filter f) {
        return f == Filter::all ? u"All 12"_s : f == Filter::winners ? u"Winners 3"_s : u"Wasting 4"_s;
    });
    picker.show();
    EXPECT_EQ(picker.selection(), 1);

    QList<int> selected;
    QObject::connect(&picker, &SegmentedPicker::activated, [&selected](int index) { selected << index; });
    test::click(picker.segments()[1]);
    test::click(picker.segments()[2]);
    EXPECT_EQ(selected, (QList<int>{1, 2}));
    // The chosen chip is the one the screen gave, checked for screen readers; no other.
    QList<bool> checked;
    for (const QPushButton *segment : picker.segments())
        checked << segment->isChecked();
    EXPECT_EQ(checked, (QList<bool>{false, true, false}));

    picker.setOptions(QStringList{}, -1);
    EXPECT_TRUE(picker.segments().isEmpty());
    EXPECT_GT(picker.sizeHint().height(), 0);
}

TEST(SegmentedPickerTest, EveryLookAsksWithoutChoosing)
{
    test::ThemeScope theme;
    using Look = SegmentedPicker::Look;
    for (const Look look : {Look::chips, Look::joined, Look::raised}) {
        SCOPED_TRACE(static_cast<int>(look));
        SegmentedPicker picker(look);
        picker.setOptions(QStringList{u"Today"_s, u"Yesterday"_s, u"7 days"_s}, 0);
        picker.resize(picker.sizeHint());
        picker.show();
        QList<int> asked;
        QObject::connect(&picker, &SegmentedPicker::activated, [&asked](int index) { asked << index; });
        test::click(picker.segments()[2]);
        test::click(picker.segments()[0]);
        EXPECT_EQ(asked, (QList<int>{2, 0}));
        // A click asks; the segment stays as the owner last said until it says again.
        QList<bool> checked;
        for (const QPushButton *segment : picker.segments())
            checked << segment->isChecked();
        EXPECT_EQ(checked, (QList<bool>{true, false, false}));

        picker.setSelection(2);
        EXPECT_TRUE(picker.segments()[2]->isChecked());
        EXPECT_FALSE(picker.segments()[0]->isChecked());
        picker.setSelection(7);
        EXPECT_EQ(picker.selection(), -1);
        for (const QPushButton *segment : picker.segments())
            EXPECT_FALSE(segment->isChecked());
    }
}

TEST(SegmentedPickerTest, RaisedSegmentsShareTheCardsWidth)
{
    test::ThemeScope theme;
    SegmentedPicker picker(SegmentedPicker::Look::raised);
    picker.setOptions(QStringList{u"Today"_s, u"Yesterday"_s, u"7 days"_s, u"30 days"_s}, 1);
    picker.resize(308, picker.sizeHint().height());
    picker.show();
    QCoreApplication::processEvents();
    const QList<QPushButton *> segments = picker.segments();
    // Equal shares of 308 less the 2-point margins and gaps, whatever the titles' lengths.
    for (const QPushButton *segment : segments)
        EXPECT_NEAR(segment->width(), (308 - 4 - 3 * 2) / 4, 1);
    EXPECT_EQ(segments.first()->x(), 2);
    EXPECT_EQ(segments.last()->geometry().right(), 308 - 3);
}

TEST(SearchFieldTest, ClearButtonOnlyWhileThereIsText)
{
    test::ThemeScope theme;
    SearchField field(u"Search campaigns"_s);
    field.show();
    QStringList edits;
    QObject::connect(&field, &SearchField::textChanged, [&edits](const QString &text) { edits << text; });
    EXPECT_EQ(field.lineEdit()->placeholderText(), u"Search campaigns"_s);
    EXPECT_EQ(field.lineEdit()->accessibleName(), u"Search campaigns"_s);
    EXPECT_FALSE(field.clearButton()->isVisible());

    test::type(field.lineEdit(), u"s"_s);
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.clearButton()->accessibleName(), u"Clear search"_s);

    test::click(field.clearButton());
    EXPECT_EQ(field.text(), QString());
    EXPECT_FALSE(field.clearButton()->isVisible());
    EXPECT_EQ(edits, (QStringList{u"s"_s, QString()}));
}
