#include "workspaces/BrowserPolicy.h"

#include <gtest/gtest.h>

using namespace kivo;
using BrowserPolicy::Decision;

TEST(BrowserPolicyTest, OnlyHttpsAboutAndBlobLoad)
{
    struct Case
    {
        const char *url;
        Decision expected;
    };
    const Case cases[] = {
        {"https://a.example/", Decision::allow},
        {"about:blank", Decision::allow},
        {"blob:https://a.example/1234", Decision::allow},
        {"http://a.example/", Decision::refuse},
        {"mailto:someone@a.example", Decision::refuse},
        {"data:text/html,hi", Decision::refuse},
        {"tel:123", Decision::refuse},
        {"fb-messenger://threads", Decision::refuse},
        {"file:///etc/passwd", Decision::refuse},
        {"javascript:alert(1)", Decision::refuse},
        {"", Decision::cancel},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BrowserPolicy::decide(QUrl(QString::fromUtf8(c.url))), c.expected) << c.url;
}

TEST(BrowserPolicyTest, TypedAddress)
{
    struct Case
    {
        const char *typed;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"  example.com \n", QStringLiteral("https://example.com")},
        {"https://example.com:8443/x", QStringLiteral("https://example.com:8443/x")},
        {"http://example.com", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https://user:pw@example.com", std::nullopt},
        // "://" anywhere means no prefix, so this has no scheme at all.
        {"example.com/?next=https://other.com", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto url = BrowserPolicy::typedAddress(QString::fromUtf8(c.typed));
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.expected) << c.typed;
    }
}

TEST(BrowserPolicyTest, SessionLabelNamesTheProvidersSignInPages)
{
    const QStringList domains = {QStringLiteral("social.example"), QStringLiteral("photos.example")};
    const QString check = QStringLiteral("Provider sign-in or security check");
    const QString plain = QStringLiteral("Persistent workspace · identity not verified");
    struct Case
    {
        const char *url;
        QString expected;
    };
    const Case cases[] = {
        {"https://m.social.example/login.php?next=1", check},
        {"https://social.example/x/CheckPoint/", check},
        {"https://WWW.PHOTOS.EXAMPLE/accounts/two_factor", check},
        {"https://social.example/login", check},
        {"https://other.example/login.php", plain},
        {"https://social.example/loginhelp", plain},
        {"https://evilsocial.example/login", plain},
        {"https://social.example/", plain},
        {"about:blank", plain},
    };
    for (const Case &c : cases)
        EXPECT_EQ(BrowserPolicy::sessionLabel(QUrl(QString::fromUtf8(c.url)), domains), c.expected) << c.url;
}

TEST(BrowserPolicyTest, ALoadFailureIsASentenceChosenByTheKindOfFailure)
{
    const QString offline = QStringLiteral("You’re offline. Check your internet connection, then reload.");
    const QString unknown = QStringLiteral("Couldn’t find this site. Check the address and your connection.");
    const QString silent = QStringLiteral("The site didn’t answer. Try reloading in a moment.");
    const QString certificate =
        QStringLiteral("This site’s security certificate isn’t valid, so the page wasn’t opened.");
    const QString other = QStringLiteral("The page couldn’t be loaded. Try reloading.");
    const struct
    {
        int code;
        bool certificate;
        QString expected;
    } cases[] = {
        {-106, false, offline},     {-21, false, offline},   {-105, false, unknown}, {-137, false, unknown},
        {-805, false, unknown},     {-102, false, silent},   {-118, false, silent},  {-7, false, silent},
        {-202, false, certificate}, {-1, true, certificate}, {-310, false, other},   {-2, false, other},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BrowserPolicy::loadFailureText(c.code, c.certificate), c.expected) << c.code;
}
