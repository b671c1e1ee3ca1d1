/*
 * Checks that resolve picks the business with the saved id, then the one with the workspace's id,
 * then the first in the list, and gives nothing for an empty list.
 */
#include "metrics/BusinessSelection.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(BusinessSelectionTest, SavedThenWorkspaceThenFirst)
{
    const Brand a{u"a"_s, u"A"_s, std::nullopt, std::nullopt};
    const Brand b{u"b"_s, u"B"_s, std::nullopt, std::nullopt};
    // Shares its id with b but not its name, so a result equal to b shows that the earlier match
    // wins.
    const Brand b2{u"b"_s, u"B again"_s, std::nullopt, std::nullopt};
    const QList<Brand> brands{a, b, b2};
    const std::optional<QString> none;
    const auto id = [](const char *text) { return std::optional<QString>(QString::fromLatin1(text)); };

    EXPECT_EQ(BusinessSelection::resolve(id("b"), id("a"), brands), b);
    EXPECT_EQ(BusinessSelection::resolve(id("gone"), id("b"), brands), b);
    EXPECT_EQ(BusinessSelection::resolve(none, id("b"), brands), b);
    EXPECT_EQ(BusinessSelection::resolve(id("gone"), id("gone too"), brands), a);
    EXPECT_EQ(BusinessSelection::resolve(id("B"), none, brands), a); // ids compare exactly
    EXPECT_EQ(BusinessSelection::resolve(none, none, brands), a);
    EXPECT_EQ(BusinessSelection::resolve(id("a"), id("b"), {}), std::nullopt);
}
