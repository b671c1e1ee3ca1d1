/*
 * Pins down the browser's rules as pure functions: which addresses may load, what a typed address
 * turns into, which label a page's session gets and which sentence explains a failed load. Each
 * test is a table of inputs and expected results, run row by row with the input as the failure
 * message. The expectations don't stop at the first mismatch, so one run shows every row that is
 * wrong.
 */
#include "workspaces/BrowserPolicy.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using BrowserPolicy::Decision;

TEST(BrowserPolicyTest, OnlyHttpsAboutAndBlobLoad)
{
    struct Case
    {
        const char *url;
        Decision expected;
    };
    // Three outcomes, not two: the empty address is cancelled, while an address with a scheme
    // outside the permitted three is refused.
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
        {"  example.com \n", u"https://example.com"_s},
        {"https://example.com:8443/x", u"https://example.com:8443/x"_s},
        {"http://example.com", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"https://", std::nullopt},
        {"https://user:pw@example.com", std::nullopt},
        // "://" anywhere means no prefix, so this has no scheme at all.
        {"example.com/?next=https://other.com", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto url = BrowserPolicy::typedAddress(QString::fromUtf8(c.typed));
        // Turned into an optional string so that a refusal compares equal to nullopt and an
        // address is compared as text.
        EXPECT_EQ(url ? std::optional(url->toString()) : std::nullopt, c.expected) << c.typed;
    }
}

TEST(BrowserPolicyTest, SessionLabelNamesTheProvidersSignInPages)
{
    const QStringList domains = {u"social.example"_s, u"photos.example"_s};
    const QString check = u"Provider sign-in or security check"_s;
    const QString plain = u"Persistent workspace · identity not verified"_s;
    struct Case
    {
        const char *url;
        QString expected;
    };
    // Both host and path must match. The host is a listed domain or a name below it, in either
    // case; "evilsocial.example" merely ends in the same letters, with no dot before them. The
    // path needs a whole segment: "/x/CheckPoint/" matches in second place and in mixed case, but
    // "/loginhelp" is not "/login".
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
    const QString offline = u"You’re offline. Check your internet connection, then reload."_s;
    const QString unknown = u"Couldn’t find this site. Check the address and your connection."_s;
    const QString silent = u"The site didn’t answer. Try reloading in a moment."_s;
    const QString certificate = u"This site’s security certificate isn’t valid, so the page wasn’t opened."_s;
    const QString other = u"The page couldn’t be loaded. Try reloading."_s;
    // The flag alone is enough for the certificate sentence, as the row with -1 shows, and -202
    // gives it without the flag. Codes in no group, here -310 and -2, get the general sentence.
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
