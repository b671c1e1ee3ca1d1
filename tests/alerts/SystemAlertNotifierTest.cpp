#include "alerts/SystemAlertNotifier.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kivo;

namespace {

// Answers every post at once with the next id, or keeps the answer for later.
class FakeCenter : public AlertNotificationCenter
{
public:
    void notify(const QString &title, const QString &, Posted posted) override
    {
        titles << title;
        if (holdAnswers)
            held.push_back(std::move(posted));
        else
            posted(refuse ? std::nullopt : std::optional<quint32>(++lastID));
    }

    void click(quint32 id) { Q_EMIT clicked(id); }
    void close(quint32 id) { Q_EMIT closed(id); }

    QStringList titles;
    quint32 lastID = 40;
    bool refuse = false;
    bool holdAnswers = false;
    std::vector<Posted> held;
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
    center->close(41);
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

TEST(SystemAlertNotifierSharedTest, IsOneNotifier)
{
    EXPECT_EQ(&SystemAlertNotifier::shared(), &SystemAlertNotifier::shared());
}

} // namespace
