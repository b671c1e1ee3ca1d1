/*
 * Checks that the amount field takes typed text unfiltered, submits on Return and uses its title
 * as the accessible name.
 */
#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/AmountField.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(AmountFieldTest, TakesAnyTextAndSubmitsOncePerReturn)
{
    test::ThemeScope theme;
    AmountField field(u"Daily budget"_s);
    field.show();
    int submitted = 0;
    QObject::connect(&field, &AmountField::submitted, [&submitted] { ++submitted; });
    // The characters arrive one key at a time, so a validator would lose the second point or the
    // letters here.
    test::type(&field, u"-12.5.0abc"_s);
    EXPECT_EQ(field.text(), u"-12.5.0abc"_s);
    EXPECT_EQ(submitted, 0);
    test::pressKey(&field, Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(field.accessibleName(), u"Daily budget"_s);
}
