/*
 * Checks a check box with a separate, wrapping label that act as one control. Clicks are sent to
 * either child, and the state and signal are read from the surrounding box.
 */
#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/ConfirmBox.h"

#include <QCheckBox>
#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(ConfirmBoxTest, ClickOnBoxOrLabelToggles)
{
    test::ThemeScope theme;
    ConfirmBox box(u"I approve this change."_s);
    box.resize(300, 40);
    box.show();
    int toggles = 0;
    QObject::connect(&box, &ConfirmBox::toggled, [&toggles] { ++toggles; });

    test::click(box.checkBox());
    EXPECT_TRUE(box.isChecked());
    test::click(box.labelView());
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(box.checkBox()->accessibleName(), u"I approve this change."_s);
}

TEST(ConfirmBoxTest, DisabledIgnoresClicksAndKeepsTheValue)
{
    test::ThemeScope theme;
    ConfirmBox box(u"I approve this change."_s);
    box.show();
    box.setChecked(true);
    box.setEnabled(false);
    // Disabling the box disables its children too, and Qt drops mouse events sent to a disabled
    // widget.
    test::click(box.checkBox());
    test::click(box.labelView());
    EXPECT_TRUE(box.isChecked());
}

TEST(ConfirmBoxTest, LongLabelWrapsInsteadOfBeingCut)
{
    test::ThemeScope theme;
    ConfirmBox box(u"I understand this changes the live campaign's daily budget on Meta and that it "
                   "can take a few minutes before the new amount is in effect."_s);
    // The height is asked for at the same width the box then gets, so the label should have room
    // for its wrapped lines.
    box.resize(220, box.heightForWidth(220));
    box.show();
    QCoreApplication::processEvents();
    const QLabel *label = box.labelView();
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    // More than two text lines high, which a label kept on one line would not need.
    EXPECT_GT(label->height(), 2 * label->fontMetrics().height());
}
