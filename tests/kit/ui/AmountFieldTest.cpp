#include "Input.h"
#include "ThemeScope.h"

#include "kit/ui/AmountField.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(AmountFieldTest, TakesAnyTextAndSubmitsOncePerReturn)
{
    test::ThemeScope theme;
    AmountField field(QStringLiteral("Daily budget"));
    field.show();
    int submitted = 0;
    QObject::connect(&field, &AmountField::submitted, [&submitted] { ++submitted; });
    test::type(&field, QStringLiteral("-12.5.0abc"));
    EXPECT_EQ(field.text(), QStringLiteral("-12.5.0abc"));
    EXPECT_EQ(submitted, 0);
    test::pressKey(&field, Qt::Key_Return);
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(field.accessibleName(), QStringLiteral("Daily budget"));
}
