#include "alerts/SystemAlertNotifier.h"

#include "support/MemoryDefaults.h"
#include "support/RunTask.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

// Answers every post at once with the next id, or keeps the answer for later.
class FakeCenter : public AlertNotificationCenter
{
public:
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

    void click(quint32 id) { Q_EMIT clicked(id); }
    void dismiss(quint32 id) { Q_EMIT closed(id); }

    QStringList titles;
    QStringList bodies;
    QList<quint32> replaces;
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
        center = owned.get();
        notifier.setCenter(std::move(owned));
        notifier.onOpen = [this](const QString &brandID) { opened << brandID; };
    }

    SystemAlertNotifier notifier;
    FakeCenter *center = nullptr;
    QStringList opened;
};

TEST_F(SystemAlertNotifierTest, AClickOnOneOfOursOpensItsBusinessOnce)
{
    notifier.notify(QStringLiteral("Sales dropped"), QStringLiteral("body"), QStringLiteral("brand_acme"));
    notifier.notify(QStringLiteral("Spend spiked"), QStringLiteral("body"), QStringLiteral("brand_northwind"));
    EXPECT_EQ(center->titles.size(), 2);

    center->click(42);
    center->click(42);
    center->click(41);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("brand_northwind"), QStringLiteral("brand_acme")}));
}

TEST_F(SystemAlertNotifierTest, ClicksOnOtherIdsClosedOnesAndRefusedPostsDoNothing)
{
    notifier.notify(QStringLiteral("a"), {}, QStringLiteral("brand_acme"));
    center->dismiss(41);
    center->click(41);
    center->click(7); // another program's notification
    center->refuse = true;
    notifier.notify(QStringLiteral("b"), {}, QStringLiteral("brand_acme"));
    center->click(42);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(SystemAlertNotifierTest, WithoutAHandlerOrAServiceNothingHappens)
{
    notifier.onOpen = nullptr;
    notifier.notify(QStringLiteral("a"), {}, QStringLiteral("brand_acme"));
    center->click(41);

    SystemAlertNotifier alone;
    EXPECT_EQ(alone.center(), nullptr);
    alone.notify(QStringLiteral("a"), {}, QStringLiteral("brand_acme")); // nothing to show it
}

TEST_F(SystemAlertNotifierTest, AnAnswerOfAReplacedServiceIsNotTaken)
{
    center->holdAnswers = true;
    notifier.notify(QStringLiteral("a"), {}, QStringLiteral("brand_acme"));
    auto pending = std::move(center->held);

    auto replacement = std::make_unique<FakeCenter>();
    FakeCenter *next = replacement.get();
    notifier.setCenter(std::move(replacement));
    pending.front()(41); // late answer of the old service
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
        notifier.onOpen = [this](const QString &brandID) { opened << brandID; };
        alert.id = QStringLiteral("a1");
        alert.title = QStringLiteral("Meta spend is up");
        alert.body = QStringLiteral("Three campaigns spent faster.");
    }

    QJsonValue stored() const { return defaults.value(QStringLiteral("notifyAlerts")); }

    test::MemoryDefaults defaults;
    SystemAlertNotifier notifier{Preferences(defaults)};
    FakeCenter *center = nullptr;
    QStringList opened;
    AlertItem alert;
};

TEST_F(AlertNotifyingTest, PostsOnlyWhileTurnedOn)
{
    EXPECT_FALSE(notifier.enabled());
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1"));
    EXPECT_TRUE(center->titles.isEmpty());

    defaults.setValue(QStringLiteral("notifyAlerts"), true);
    EXPECT_TRUE(notifier.enabled());
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1"));
    notifier.post(alert, QStringLiteral("Shop Two"), QStringLiteral("b2"));
    EXPECT_EQ(center->titles, (QStringList{alert.title, alert.title}));
    // The same alert id under two businesses opens each its own business.
    center->click(42);
    center->click(41);
    EXPECT_EQ(opened, (QStringList{QStringLiteral("b2"), QStringLiteral("b1")}));

    // A text, not a Boolean, counts as off.
    defaults.setValue(QStringLiteral("notifyAlerts"), QStringLiteral("true"));
    EXPECT_FALSE(notifier.enabled());
}

TEST_F(AlertNotifyingTest, ARepeatedAlertReplacesItsBubbleWhileItIsOnScreen)
{
    defaults.setValue(QStringLiteral("notifyAlerts"), true);
    AlertItem other = alert;
    other.id = QStringLiteral("a2");
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1")); // 41
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1")); // replaces 41
    notifier.post(other, QStringLiteral("Shop One"), QStringLiteral("b1")); // another alert
    notifier.post(alert, QStringLiteral("Shop Two"), QStringLiteral("b2")); // another business
    EXPECT_EQ(center->replaces, (QList<quint32>{0, 41, 0, 0}));

    center->dismiss(42); // the bubble that took the first one's place
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1"));
    center->click(44);
    notifier.post(alert, QStringLiteral("Shop Two"), QStringLiteral("b2"));
    EXPECT_EQ(center->replaces.mid(4), (QList<quint32>{0, 0}));
    EXPECT_EQ(opened, QStringList{QStringLiteral("b2")});
    EXPECT_EQ(center->closing, QList<quint32>{44}) << "the clicked bubble is taken away";
}

TEST_F(AlertNotifyingTest, TheBusinessLeadsTheBody)
{
    EXPECT_EQ(SystemAlertNotifier::bodyText(QStringLiteral("Shop One"), QStringLiteral("Body")),
              QStringLiteral("Shop One\nBody"));
    EXPECT_EQ(SystemAlertNotifier::bodyText(QStringLiteral("Shop One"), QString()), QStringLiteral("Shop One"));
}

TEST_F(AlertNotifyingTest, TextsNoBubbleCouldHoldAreCut)
{
    defaults.setValue(QStringLiteral("notifyAlerts"), true);
    alert.title = QString(2'000'000, u'T');
    alert.body = QString(2'000'000, u'B');
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1"));
    ASSERT_EQ(center->titles.size(), 1);
    EXPECT_EQ(center->titles.first(), QString(200, u'T') + u'…');
    const QString body = center->bodies.first();
    EXPECT_TRUE(body.startsWith(QStringLiteral("Shop One\nBBB")));
    EXPECT_TRUE(body.endsWith(u'…'));
    EXPECT_EQ(body.size(), 601);
}

TEST_F(AlertNotifyingTest, TurningOnAsksTheServiceTurningOffDoesNot)
{
    EXPECT_TRUE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(true));
    EXPECT_EQ(center->asked, 1);

    center->allow = false;
    EXPECT_FALSE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(false));
    EXPECT_EQ(center->asked, 2);

    defaults.setValue(QStringLiteral("notifyAlerts"), true);
    EXPECT_FALSE(test::runTask(notifier.setEnabled(false)));
    EXPECT_EQ(stored(), QJsonValue(false));
    EXPECT_EQ(center->asked, 2);
}

TEST_F(AlertNotifyingTest, WithoutAServiceTurningOnLeavesThePreference)
{
    // A bus whose service is not running, then no bus at all.
    center->running = false;
    defaults.setValue(QStringLiteral("notifyAlerts"), true);
    EXPECT_FALSE(notifier.reachable());
    EXPECT_FALSE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(true));
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1")); // nowhere to show it
    EXPECT_EQ(center->asked, 0);
    EXPECT_TRUE(center->titles.isEmpty());

    notifier.setCenter(nullptr);
    EXPECT_FALSE(test::runTask(notifier.setEnabled(true)));
    EXPECT_EQ(stored(), QJsonValue(true));
    notifier.post(alert, QStringLiteral("Shop One"), QStringLiteral("b1"));
}

TEST(SystemAlertNotifierSharedTest, IsOneNotifier)
{
    EXPECT_EQ(&SystemAlertNotifier::shared(), &SystemAlertNotifier::shared());
}

} // namespace
