/*
 * Drives the range picker, the segmented picker, the search field and the help mark as a user
 * would, by mouse, keyboard and screen reader. The pickers follow one rule throughout: a click is
 * reported through a signal but doesn't move the selection, which changes when the owner passes a
 * new value back. The search field's tests follow its clear button as text comes and goes, along
 * with where the keyboard focus lands. Tests that depend on focus activate their window first,
 * since focus isn't given in an inactive one.
 */
#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/HelpMark.h"
#include "kit/ui/RangePicker.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SegmentedPicker.h"

#include "support/WaitUntil.h"
#include "support/WindowKeys.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QToolTip>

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
    // Reads the property that marks the chosen segment; a segment without it counts as not chosen.
    for (const QPushButton *segment : picker.segments())
        result << segment->property("kivoChosen").toBool();
    return result;
}

// Each segment as a screen reader hears it: its name, its role and whether it is chosen
// ("checked" would be a check box's word).
QStringList spoken(const QList<QPushButton *> &segments)
{
    QStringList result;
    for (QPushButton *segment : segments) {
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(segment);
        QString said = heard->text(QAccessible::Name);
        // Builds texts such as "7 days tab selected". A wrong role or a stray "checked" changes
        // the text, so one comparison of lists covers name, role and state together.
        said += heard->role() == QAccessible::PageTab ? u" tab"_s : u" other"_s;
        if (heard->state().checked)
            said += u" checked"_s;
        if (heard->state().selected)
            said += u" selected"_s;
        result << said;
    }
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
    // This segment is already chosen, and its click is reported all the same.
    test::click(picker.segments()[1]);
    test::click(picker.segments()[2]);
    EXPECT_EQ(selected, (QList<int>{7, 30}));
    // The screen decides; until it passes the new period back the old one stays chosen.
    EXPECT_EQ(chosen(picker), (QList<bool>{false, true, false}));

    // No segment stands for 2 days, so none is chosen, rather than the nearest one. 1 is "Today".
    picker.setDays(2);
    EXPECT_EQ(chosen(picker), (QList<bool>{false, false, false}));
    picker.setDays(1);
    EXPECT_EQ(chosen(picker), (QList<bool>{true, false, false}));
    EXPECT_EQ(spoken(picker.segments()), (QStringList{u"Today tab selected"_s, u"7 days tab"_s, u"30 days tab"_s}));
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(&picker);
    EXPECT_EQ(row->role(), QAccessible::PageTabList);
    EXPECT_EQ(row->text(QAccessible::Name), u"Period"_s);

    // A screen reader's press is a click.
    QAccessible::queryAccessibleInterface(picker.segments()[2])
        ->actionInterface()
        ->doAction(QAccessibleActionInterface::pressAction());
    // The earlier 7 and 30 are still in the list; the press adds the second 30.
    EXPECT_EQ(selected, (QList<int>{7, 30, 30}));
}

TEST(SegmentedPickerTest, ReportsClicksWithoutMovingTheSelection)
{
    test::ThemeScope theme;
    SegmentedPicker picker;
    enum class Filter { all, winners, wasting };
    const QList<Filter> options{Filter::all, Filter::winners, Filter::wasting};
    // The options are values of the caller's own type: the function turns each into its title, and
    // the chosen value is looked up in the list, so Filter::winners becomes index 1.
    picker.setOptions(options, Filter::winners, [](Filter f) {
        return f == Filter::all ? u"All 12"_s : f == Filter::winners ? u"Winners 3"_s : u"Wasting 4"_s;
    });
    picker.show();
    EXPECT_EQ(picker.selection(), 1);

    QList<int> selected;
    QObject::connect(&picker, &SegmentedPicker::activated, [&selected](int index) { selected << index; });
    // A click on the chosen chip is the risky one, since an ordinary checkable button would switch
    // itself off. The check below finds it still on.
    test::click(picker.segments()[1]);
    test::click(picker.segments()[2]);
    EXPECT_EQ(selected, (QList<int>{1, 2}));
    // The chosen chip is the one the screen gave, a selected tab to screen readers; no other.
    QList<bool> checked;
    for (const QPushButton *segment : picker.segments())
        checked << segment->isChecked();
    EXPECT_EQ(checked, (QList<bool>{false, true, false}));
    EXPECT_EQ(spoken(picker.segments()),
              (QStringList{u"All 12 tab"_s, u"Winners 3 tab selected"_s, u"Wasting 4 tab"_s}));

    // Without options there are no segments, yet the picker keeps a height, so a row that holds it
    // doesn't collapse.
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
        // Gives the segments their natural size before they are clicked.
        picker.resize(picker.sizeHint());
        picker.show();
        QList<int> asked;
        QObject::connect(&picker, &SegmentedPicker::activated, [&asked](int index) { asked << index; });
        test::click(picker.segments()[2]);
        // Segment 0 is the chosen one, so this click must be reported without unchecking it.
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
        // Past the end of three options. The selection becomes -1 and segment 2, chosen just
        // before, is cleared.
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
    // The segments have their final widths only after the layout has run.
    QCoreApplication::processEvents();
    const QList<QPushButton *> segments = picker.segments();
    // Equal shares of 308 less the 2-point margins and gaps, whatever the titles' lengths.
    for (const QPushButton *segment : segments)
        EXPECT_NEAR(segment->width(), (308 - 4 - 3 * 2) / 4, 1);
    EXPECT_EQ(segments.first()->x(), 2);
    // right() is the last column inside the rectangle: 308 less the margin of 2, less 1, is 305.
    EXPECT_EQ(segments.last()->geometry().right(), 308 - 3);
}

TEST(SearchFieldTest, ClearButtonOnlyWhileThereIsText)
{
    test::ThemeScope theme;
    SearchField field(u"Search campaigns"_s);
    field.show();
    QStringList edits;
    QObject::connect(&field, &SearchField::textChanged, [&edits](const QString &text) { edits << text; });
    // The one title serves as both the placeholder and the name a screen reader says.
    EXPECT_EQ(field.lineEdit()->placeholderText(), u"Search campaigns"_s);
    EXPECT_EQ(field.lineEdit()->accessibleName(), u"Search campaigns"_s);
    EXPECT_FALSE(field.clearButton()->isVisible());

    // One letter, so exactly one edit is reported before the clear.
    test::type(field.lineEdit(), u"s"_s);
    EXPECT_TRUE(field.clearButton()->isVisible());
    EXPECT_EQ(field.clearButton()->accessibleName(), u"Clear search"_s);

    test::click(field.clearButton());
    EXPECT_EQ(field.text(), QString());
    EXPECT_FALSE(field.clearButton()->isVisible());
    // Clearing is reported once, as an empty text, so a listener can drop its filter without
    // watching the button.
    EXPECT_EQ(edits, (QStringList{u"s"_s, QString()}));
}

TEST(SearchFieldTest, TheKeyboardReachesClearSearchAndComesBackToTheField)
{
    test::ThemeScope theme;
    QWidget window;
    auto *field = new SearchField(u"Search campaigns"_s, &window);
    auto *after = new QPushButton(u"After"_s, &window);
    // There is no layout here; the two are set apart by hand so that they don't overlap.
    field->move(0, 0);
    after->move(0, 40);
    ASSERT_TRUE(test::activate(&window));
    field->lineEdit()->setFocus(Qt::TabFocusReason);
    test::type(field->lineEdit(), u"s"_s);

    // The clear button is a tab stop while it is visible, which takes the text typed above.
    test::typeKey(&window, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), field->clearButton());
    test::typeKey(&window, Qt::Key_Space);
    EXPECT_EQ(field->text(), QString());
    // Clearing hides the button that has the focus. Qt would then pass the focus on to another
    // widget, so the field has to take it back for typing to go on.
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit()) << "the button it was on is gone";
    // Without text there is nothing to clear: Tab goes on.
    test::typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);

    // A click clears and leaves the focus in the field.
    test::type(field->lineEdit(), u"t"_s);
    // The focus was on "After"; it starts in the field here so that the click has something to
    // leave alone.
    field->lineEdit()->setFocus();
    test::click(field->clearButton());
    EXPECT_EQ(QApplication::focusWidget(), field->lineEdit());
}

TEST(HelpMarkTest, TheKeyboardReachesTheHelpAndAScreenReaderHearsIt)
{
    test::ThemeScope theme;
    QWidget window;
    auto *before = new QPushButton(u"Before"_s, &window);
    // The longer text is the help itself, shown as the tooltip and read as the description; the
    // shorter one is the accessible name.
    auto *help = new HelpMark(u"questionmark.circle"_s, 11, ColorToken::textTertiary, u"What a call is."_s,
                              u"How calls are graded"_s, &window);
    help->move(0, 40);
    ASSERT_TRUE(test::activate(&window));
    before->setFocus(Qt::TabFocusReason);

    test::typeKey(&window, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), help);
    // Waits, because the tooltip need not be up as soon as the key has been handled. The text is
    // compared too, so another tooltip wouldn't pass.
    EXPECT_TRUE(test::waitUntil([] { return QToolTip::isVisible() && QToolTip::text() == u"What a call is."_s; }));
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(help);
    EXPECT_EQ(heard->text(QAccessible::Name), u"How calls are graded"_s);
    EXPECT_EQ(heard->text(QAccessible::Description), u"What a call is."_s);
    EXPECT_EQ(heard->role(), QAccessible::Button);
    // There are two stops in the window, so Tab wraps round to "Before", and the tooltip has to go
    // with the focus.
    test::typeKey(&window, Qt::Key_Tab);
    EXPECT_TRUE(test::waitUntil([] { return !QToolTip::isVisible(); }));

    // A click shows the text too, and leaves the focus where it was.
    test::click(help);
    EXPECT_EQ(QApplication::focusWidget(), before);
    EXPECT_TRUE(QToolTip::isVisible());
}
