/*
 * Feeds hand-built PopoverState values to a PopoverView and reads the results back from its
 * widgets. One test compares the updated line with PopoverState::updatedLine for a fixed English
 * locale; the other checks the business button's spoken name and its shortcut. Each sets up a
 * ThemeScope first.
 */
#include "menubar/ui/PopoverView.h"
#include "kit/ui/ThemeScope.h"
#include "support/UserLocale.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QLabel>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

TEST(PopoverViewTest, TheStaleLinesTimeIsEnglishInTheUsersRegionsStyle)
{
    test::ThemeScope theme;
    PopoverState state;
    state.phase = PopoverPhase::stale(u"The service did not answer."_s);
    state.hasBusinesses = true;
    state.snapshot = PopoverSnapshot{};
    state.snapshot->hero = {u"Sales"_s, u"$1,200"_s, std::nullopt, Tone::neutral};
    state.updatedAt = QDateTime(QDate(2026, 12, 13), QTime(12, 2), QTimeZone::utc());
    // Pairs the user's locale with the one expected to format the line: de_DE gives en_DE, so the
    // language turns to English and the region stays.
    for (const auto &[user, english] : {std::pair{u"de_DE"_s, u"en_DE"_s}, std::pair{u"ar_EG"_s, u"en_EG"_s},
                                        std::pair{u"en_US"_s, u"en_US"_s}, std::pair{u"en_IN"_s, u"en_IN"_s}}) {
        SCOPED_TRACE(user.toStdString());
        test::UserLocale locale(user);
        // Built inside the loop, after the locale is set, so no text from an earlier pass can
        // carry over.
        PopoverView view;
        view.setState(state);
        const QString shown = view.updatedLine()->text();
        EXPECT_EQ(shown, PopoverState::updatedLine(*state.updatedAt, QTimeZone::systemTimeZone(), english));
        EXPECT_TRUE(shown.endsWith(u" \u00B7 couldn't refresh"_s)) << shown.toStdString();
        EXPECT_FALSE(test::hasForeignScript(shown)) << shown.toStdString();
    }
}

// A business's "&" is a letter, to the eye and to a screen reader, and makes no Alt key.
TEST(PopoverViewTest, TheBusinessButtonReadsTheNameWithItsAmpersand)
{
    test::ThemeScope theme;
    PopoverState state;
    state.title = u"Saffron & Sage"_s;
    state.hasBusinesses = true;
    PopoverView view;
    view.setState(state);
    auto *business = view.findChild<QAbstractButton *>(u"business"_s);
    ASSERT_TRUE(business);
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(business);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->text(QAccessible::Name), u"Saffron & Sage"_s);
    // In button text a lone & makes an Alt shortcut of the character after it, so an empty
    // sequence shows there is none.
    EXPECT_TRUE(QKeySequence::mnemonic(business->text()).isEmpty());
}
