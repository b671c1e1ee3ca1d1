/*
 * Checks when a section is replaced by a notice and what that notice says. decide weighs the user,
 * the session state and the businesses, and returns either a gate with texts and an action or no
 * value, which means the section can be shown. The first test walks through the decisions, and the
 * second pins the wording, including where the detail and the host are put in.
 */
#include "shell/SectionGate.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using State = AccountSessionState;
using Action = SectionGate::Action;

TEST(SectionGateTest, DecidesOnTheUserFirst)
{
    const QString detail = u"Your saved session is retained. Retry when the connection is available."_s;
    const QString host = u"kivo.localhost"_s;
    struct Case
    {
        const char *name;
        bool user;
        State state;
        bool businesses;
        std::optional<QString> title;
        Action action;
    };
    // The state matters while there is no user: each of the four then gives a notice, even when
    // businesses are present. Once there is a user, the lack of a business is what gives a notice,
    // and restoring or unavailable no longer blocks the section.
    const Case cases[] = {
        {"restoring, no user", false, State::restoring, false, u"Restoring your session"_s, Action::none},
        {"unreachable, no user", false, State::unavailable, false, u"Can't reach Kivo Ads"_s, Action::restore},
        {"signed out", false, State::signedOut, false, u"Sign in to Kivo Ads"_s, Action::signIn},
        {"signed in, user not read", false, State::signedIn, true, u"Sign in to Kivo Ads"_s, Action::signIn},
        {"no business", true, State::signedIn, false, u"Add your first business"_s, Action::openWebsite},
        {"no business while restoring", true, State::restoring, false, u"Add your first business"_s,
         Action::openWebsite},
        {"signed in", true, State::signedIn, true, std::nullopt, Action::none},
        {"restoring with a user", true, State::restoring, true, std::nullopt, Action::none},
        {"unreachable with a user", true, State::unavailable, true, std::nullopt, Action::none},
    };
    for (const auto &c : cases) {
        const auto gate = SectionGate::decide(c.user, c.state, c.businesses, detail, host);
        // Stops the test on a mismatch, since the lines below read both the gate and the expected
        // title.
        ASSERT_EQ(gate.has_value(), c.title.has_value()) << c.name;
        if (gate) {
            EXPECT_EQ(gate->title, *c.title) << c.name;
            EXPECT_EQ(gate->action, c.action) << c.name;
            // Title and action must agree: a button is there exactly when it has something to do.
            EXPECT_EQ(gate->buttonTitle.has_value(), c.action != Action::none) << c.name;
        }
    }
}

TEST(SectionGateTest, NoticeTexts)
{
    // The detail passed in becomes the message as it stands. The host is left empty, as this
    // notice doesn't name it.
    const auto unreachable = SectionGate::decide(false, State::unavailable, false, u"Detail."_s, {});
    EXPECT_EQ(*unreachable, (SectionGate{u"wifi.exclamationmark"_s, u"Can't reach Kivo Ads"_s, u"Detail."_s,
                                         u"Try again"_s, Action::restore}));
    const auto restoring = SectionGate::decide(false, State::restoring, false, {}, {});
    EXPECT_EQ(restoring->message, u"Checking your saved Kivo Ads sign-in…"_s);
    EXPECT_EQ(restoring->symbol, u"person.crop.circle"_s);
    const auto signIn = SectionGate::decide(false, State::signedOut, false, {}, {});
    EXPECT_EQ(signIn->message, u"Sign in once and Kivo Ads keeps you signed in on this computer."_s);
    EXPECT_EQ(signIn->buttonTitle, u"Sign in"_s);
    // The host goes into both the message and the button title, so a changed host must show in
    // both.
    const auto business = SectionGate::decide(true, State::signedIn, false, {}, u"kivo.example"_s);
    EXPECT_EQ(business->message,
              u"Finish setting up your business on kivo.example. It appears here as soon as it's ready."_s);
    EXPECT_EQ(business->buttonTitle, u"Open kivo.example"_s);
    EXPECT_EQ(business->symbol, u"building.2"_s);
}
