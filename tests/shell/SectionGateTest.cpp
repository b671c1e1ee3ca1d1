#include "shell/SectionGate.h"

#include <gtest/gtest.h>

using namespace kivo;
using State = AccountSessionState;
using Action = SectionGate::Action;

TEST(SectionGateTest, DecidesOnTheUserFirst)
{
    const QString detail = QStringLiteral("Your saved session is retained. Retry when the connection is available.");
    const QString host = QStringLiteral("kivo.localhost");
    struct Case
    {
        const char *name;
        bool user;
        State state;
        bool businesses;
        std::optional<QString> title;
        Action action;
    };
    const Case cases[] = {
        {"restoring, no user", false, State::restoring, false, QStringLiteral("Restoring your session"), Action::none},
        {"unreachable, no user", false, State::unavailable, false, QStringLiteral("Can't reach Kivo Ads"),
         Action::restore},
        {"signed out", false, State::signedOut, false, QStringLiteral("Sign in to Kivo Ads"), Action::signIn},
        {"signed in, user not read", false, State::signedIn, true, QStringLiteral("Sign in to Kivo Ads"),
         Action::signIn},
        {"no business", true, State::signedIn, false, QStringLiteral("Add your first business"), Action::openWebsite},
        {"no business while restoring", true, State::restoring, false, QStringLiteral("Add your first business"),
         Action::openWebsite},
        {"signed in", true, State::signedIn, true, std::nullopt, Action::none},
        {"restoring with a user", true, State::restoring, true, std::nullopt, Action::none},
        {"unreachable with a user", true, State::unavailable, true, std::nullopt, Action::none},
    };
    for (const auto &c : cases) {
        const auto gate = SectionGate::decide(c.user, c.state, c.businesses, detail, host);
        ASSERT_EQ(gate.has_value(), c.title.has_value()) << c.name;
        if (gate) {
            EXPECT_EQ(gate->title, *c.title) << c.name;
            EXPECT_EQ(gate->action, c.action) << c.name;
            EXPECT_EQ(gate->buttonTitle.has_value(), c.action != Action::none) << c.name;
        }
    }
}

TEST(SectionGateTest, NoticeTexts)
{
    const auto unreachable = SectionGate::decide(false, State::unavailable, false, QStringLiteral("Detail."), {});
    EXPECT_EQ(*unreachable, (SectionGate{QStringLiteral("wifi.exclamationmark"), QStringLiteral("Can't reach Kivo Ads"),
                                         QStringLiteral("Detail."), QStringLiteral("Try again"), Action::restore}));
    const auto restoring = SectionGate::decide(false, State::restoring, false, {}, {});
    EXPECT_EQ(restoring->message, QStringLiteral("Checking your saved Kivo Ads sign-in…"));
    EXPECT_EQ(restoring->symbol, QStringLiteral("person.crop.circle"));
    const auto signIn = SectionGate::decide(false, State::signedOut, false, {}, {});
    EXPECT_EQ(signIn->message, QStringLiteral("Sign in once and Kivo Ads keeps you signed in on this computer."));
    EXPECT_EQ(signIn->buttonTitle, QStringLiteral("Sign in"));
    const auto business = SectionGate::decide(true, State::signedIn, false, {}, QStringLiteral("kivo.example"));
    EXPECT_EQ(
        business->message,
        QStringLiteral("Finish setting up your business on kivo.example. It appears here as soon as it's ready."));
    EXPECT_EQ(business->buttonTitle, QStringLiteral("Open kivo.example"));
    EXPECT_EQ(business->symbol, QStringLiteral("building.2"));
}
