/*
 * Checks which notification leads to which business, using a fake centre that hands out ids from
 * 41 upwards and lets a test click or dismiss them. A post goes out with a callback; the id passed
 * to it ties the bubble to its business, and a later click with that id makes the notifier ask for
 * the business to be opened. The second half adds the stored preference: it gates posts, and
 * turning it on first asks the centre for permission. Tests name ids as plain numbers, so the
 * order of posts in a test matters.
 */
#include "alerts/SystemAlertNotifier.h"
#include "platform/NotificationService.h"

#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// Answers every post at once with the next id, or keeps the answer for later.
class FakeCenter : public NotificationCenter
{
public:
    // What was posted is recorded before any answer, so a test can see refused and held posts too.
    // A refusal passes no id and uses none up: the next accepted post gets the number it would
    // have had.
    void notify(const QString &title, const QString &body, quint32 replacing, Posted posted) override
    {
        titles << title;
        bodies << body;
        replaces << replacing;
        if (holdAnswers)
            held.push_back(std::move(posted));
        else
            posted(refuse ? std::nullopt : std::optional<quint32>(++lastID));
    }

    QCoro::Task<bool> authorize() override
    {
        ++asked;
        co_return allow;
    }

    bool available() const override { return running; }
    void close(quint32 id) override { closing << id; }

    // Emits for whatever id it is given, posted or not, so tests can also play clicks on
    // notifications the notifier doesn't know.
    void click(quint32 id) { Q_EMIT clicked(id); }
    void dismiss(quint32 id) { Q_EMIT closed(id); }

    QStringList titles;
    QStringList bodies;
    QList<quint32> replaces;
    // Raised before use, so the first accepted post gets 41, the second 42.
    quint32 lastID = 40;
    bool refuse = false;
    bool holdAnswers = false;
    std::vector<Posted> held;
    bool allow = true;
    int asked = 0;
    bool running = true;
    QList<quint32> closing;
};

class SystemAlertNotifierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeCenter>();
        // The notifier takes ownership; this plain pointer only looks in, and must not be used
        // once a test sets another centre.
        center = owned.get();
        notifier.setCenter(std::move(owned));
        QObject::connect(&notifier, &SystemAlertNotifier::openRequested,
                         [this](const QString &brandID) { opened << brandID; });
    }

    NotificationService service;
    test::MemoryDefaults defaults;
    Preferences preferences{defaults};
    // Declared after the service and the preferences it is built on, so it is created after them
    // and destroyed before them.
    SystemAlertNotifier notifier{service, preferences};
    FakeCenter *center = nullptr;
    QStringList opened;
};

TEST_F(SystemAlertNotifierTest, AClickOnOneOfOursOpensItsBusinessOnce)
{
    notifier.notify(u"Sales dropped"_s, u"body"_s, u"brand_acme"_s);
    notifier.notify(u"Spend spiked"_s, u"body"_s, u"brand_northwind"_s);
    EXPECT_EQ(center->titles.size(), 2);

    // The first click on 42 uses the id up, so the second opens nothing. 41 was posted earlier but
    // clicked later, and the result follows the clicks: northwind, then acme.
    center->click(42);
    center->click(42);
    center->click(41);
    EXPECT_EQ(opened, (QStringList{u"brand_northwind"_s, u"brand_acme"_s}));
}

TEST_F(SystemAlertNotifierTest, ClicksOnOtherIdsClosedOnesAndRefusedPostsDoNothing)
{
    notifier.notify(u"a"_s, {}, u"brand_acme"_s);
    // Dismissing comes first: a closed bubble is forgotten, so the click after it finds no
    // business.
    center->dismiss(41);
    center->click(41);
    center->click(7); // another program's notification
    center->refuse = true;
    notifier.notify(u"b"_s, {}, u"brand_acme"_s);
    // The refused post got no id. 42 is what it would have been given, so this click shows that
    // nothing was stored for it.
    center->click(42);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SystemAlertNotifierTest, WithoutAHandlerOrAServiceNothingHappens)
{
    // Takes away the handler connected in SetUp, so the click below is announced to nobody.
    QObject::disconnect(&notifier, &SystemAlertNotifier::openRequested, nullptr, nullptr);
    notifier.notify(u"a"_s, {}, u"brand_acme"_s);
    center->click(41);

    SystemAlertNotifier alone{service, preferences};
    EXPECT_EQ(alone.center(), nullptr);
    alone.notify(u"a"_s, {}, u"brand_acme"_s); // nothing to show it
}

TEST_F(SystemAlertNotifierTest, AnAnswerOfAReplacedServiceIsNotTaken)
{
    center->holdAnswers = true;
    notifier.notify(u"a"_s, {}, u"brand_acme"_s);
    // The callbacks are moved out because the fake that holds them is given up when the
    // replacement is set.
    auto pending = std::move(center->held);

    auto replacement = std::make_unique<FakeCenter>();
    FakeCenter *next = replacement.get();
    notifier.setCenter(std::move(replacement));
    pending.front()(41); // late answer of the old service
    // The new centre has posted nothing itself. Had the late answer been taken, 41 would now
    // belong to brand_acme and this click would open it.
    next->click(41);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(notifier.center(), next);
}

// The alerts centre's side: the preference, new alerts and the switch.
class AlertNotifyingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto owned = std::make_unique<FakeCenter>();
        center = owned.get();
        notifier.setCenter(std::move(owned));
        QObject::connect(&notifier, &SystemAlertNotifier::openRequested,
                         [this](const QString &brandID) { opened << brandID; });
        alert.id = u"a1"_s;
        alert.title = u"Meta spend is up"_s;
        alert.body = u"Three campaigns spent faster."_s;
    }

    // Reads the stored value directly, not through the notifier, to tell a stored false from a
    // value left alone.
    QJsonValue stored() const { return defaults.value(u"notifyAlerts"_s); }

    test::MemoryDefaults defaults;
    Preferences preferences{defaults};
    NotificationService service;
    SystemAlertNotifier notifier{service, preferences};
    FakeCenter *center = nullptr;
    QStringList opened;
    AlertItem alert;
};

TEST_F(AlertNotifyingTest, PostsOnlyWhileTurnedOn)
{
    // Nothing is stored yet, and that counts as off.
    EXPECT_FALSE(notifier.enabled());
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {});
    EXPECT_TRUE(center->titles.isEmpty());

    defaults.setValue(u"notifyAlerts"_s, true);
    EXPECT_TRUE(notifier.enabled());
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {});
    notifier.post(alert, u"Shop Two"_s, u"b2"_s, [](bool) {});
    EXPECT_EQ(center->titles, (QStringList{alert.title, alert.title}));
    // The same alert id under two businesses opens each its own business.
    center->click(42);
    center->click(41);
    EXPECT_EQ(opened, (QStringList{u"b2"_s, u"b1"_s}));

    // A text, not a Boolean, counts as off.
    defaults.setValue(u"notifyAlerts"_s, u"true"_s);
    EXPECT_FALSE(notifier.enabled());
}

TEST_F(AlertNotifyingTest, ARepeatedAlertReplacesItsBubbleWhileItIsOnScreen)
{
    defaults.setValue(u"notifyAlerts"_s, true);
    AlertItem other = alert;
    other.id = u"a2"_s;
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {}); // 41
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {}); // replaces 41
    notifier.post(other, u"Shop One"_s, u"b1"_s, [](bool) {}); // another alert
    notifier.post(alert, u"Shop Two"_s, u"b2"_s, [](bool) {}); // another business
    // Zero asks for a new bubble. Only the second post names an earlier one, since a bubble is
    // matched by business and alert together.
    EXPECT_EQ(center->replaces, (QList<quint32>{0, 41, 0, 0}));

    // The replacing post was answered with 42, so that is the current id of a1 in Shop One, and 44
    // is the one in Shop Two. One is dismissed, the other clicked; both are forgotten, so each
    // repeat starts a new bubble with 0.
    center->dismiss(42); // the bubble that took the first one's place
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {});
    center->click(44);
    notifier.post(alert, u"Shop Two"_s, u"b2"_s, [](bool) {});
    EXPECT_EQ(center->replaces.mid(4), (QList<quint32>{0, 0}));
    EXPECT_EQ(opened, QStringList{u"b2"_s});
    EXPECT_EQ(center->closing, QList<quint32>{44}) << "the clicked bubble is taken away";
}

TEST_F(AlertNotifyingTest, TheBusinessLeadsTheBody)
{
    EXPECT_EQ(SystemAlertNotifier::bodyText(u"Shop One"_s, u"Body"_s), u"Shop One\nBody"_s);
    // Without a body there is no line break left hanging after the name.
    EXPECT_EQ(SystemAlertNotifier::bodyText(u"Shop One"_s, QString()), u"Shop One"_s);
}

TEST_F(AlertNotifyingTest, TextsNoBubbleCouldHoldAreCut)
{
    defaults.setValue(u"notifyAlerts"_s, true);
    alert.title = QString(2'000'000, u'T');
    alert.body = QString(2'000'000, u'B');
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {});
    ASSERT_EQ(center->titles.size(), 1);
    // 200 characters and the ellipsis.
    EXPECT_EQ(center->titles.first(), QString(200, u'T') + u'…');
    const QString body = center->bodies.first();
    EXPECT_TRUE(body.startsWith(u"Shop One\nBBB"_s));
    EXPECT_TRUE(body.endsWith(u'…'));
    // 600 characters and the ellipsis. The business name and its line break take 9 of the 600, so
    // the alert's own text keeps 591.
    EXPECT_EQ(body.size(), 601);
}

TEST_F(AlertNotifyingTest, TurningOnAsksTheServiceTurningOffDoesNot)
{
    EXPECT_TRUE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(true));
    EXPECT_EQ(center->asked, 1);

    center->allow = false;
    // The result is the state reached, not whether the call worked. A refusal also overwrites the
    // true stored above with false.
    EXPECT_FALSE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(false));
    EXPECT_EQ(center->asked, 2);

    // Stored directly so that turning off has something to change; the count of requests for
    // permission stays at 2.
    defaults.setValue(u"notifyAlerts"_s, true);
    EXPECT_FALSE(test::runTask(notifier.setEnabled(false)));
    EXPECT_EQ(stored(), QJsonValue(false));
    EXPECT_EQ(center->asked, 2);
}

TEST_F(AlertNotifyingTest, WithoutAServiceTurningOnLeavesThePreference)
{
    // A bus whose service is not running, then no bus at all.
    center->running = false;
    defaults.setValue(u"notifyAlerts"_s, true);
    EXPECT_FALSE(notifier.reachable());
    EXPECT_FALSE(test::runTask(notifier.setEnabled(true)));
    // A missing service is not a refusal: the user's earlier choice stays stored, and the centre
    // isn't even asked.
    EXPECT_EQ(stored(), QJsonValue(true));
    // The preference is still on, so it is the missing service alone that stops this post.
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {}); // nowhere to show it
    EXPECT_EQ(center->asked, 0);
    EXPECT_TRUE(center->titles.isEmpty());

    notifier.setCenter(nullptr);
    EXPECT_FALSE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(true));
    notifier.post(alert, u"Shop One"_s, u"b1"_s, [](bool) {});
}

} // namespace
