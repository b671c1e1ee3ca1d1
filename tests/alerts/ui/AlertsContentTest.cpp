#include "alerts/ui/AlertsContent.h"

#include "alerts/ui/AlertRowView.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/ThemeScope.h"
#include "support/RunTask.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

const QDateTime now(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);

AlertItem alertNumber(int n)
{
    AlertItem alert;
    alert.id = u"a-%1"_s.arg(n);
    alert.kind = u"spend_spike"_s;
    alert.title = u"Spend on campaign %1 rose"_s.arg(n);
    alert.body = u"It spent more by noon than on a usual day."_s;
    alert.actionPath = u"/dashboard/ads"_s;
    alert.day = u"2024-01-15"_s;
    alert.createdAt = now.addSecs(-60 * n);
    return alert;
}

AlertsContent::State stateOf(const QList<AlertItem> &alerts)
{
    AlertsList list;
    list.storageReady = true;
    list.alerts = alerts;
    AlertsContent::State state;
    state.list = list;
    state.now = now;
    return state;
}

// The rows in the order they stand on screen, each with what it shows.
QList<AlertRowView *> rowsTopDown(const AlertsContent &content)
{
    QList<AlertRowView *> rows = content.rows();
    std::stable_sort(rows.begin(), rows.end(), [&content](AlertRowView *a, AlertRowView *b) {
        return a->mapTo(&content, QPoint()).y() < b->mapTo(&content, QPoint()).y();
    });
    return rows;
}

} // namespace

TEST(AlertsContentTest, RowsFollowTheirAlertsByIdentity)
{
    test::ThemeScope theme;
    AlertsContent content;
    content.resize(800, 600);
    content.show();
    // More rows than one block holds, so rows move between blocks below.
    QList<AlertItem> alerts;
    for (int n = 0; n < 120; ++n)
        alerts.append(alertNumber(n));
    content.setState(stateOf(alerts));
    test::drainEvents();
    const QList<AlertRowView *> built = content.rows();
    ASSERT_EQ(built.size(), 120);

    // One alert read elsewhere: every row stays, and that one shows it in place.
    alerts[60].read = true;
    content.setState(stateOf(alerts));
    test::drainEvents();
    EXPECT_EQ(content.rows(), built);
    EXPECT_EQ(built[60]->alert(), alerts[60]);
    EXPECT_EQ(built[60]->titleLabel()->font().weight(), Kivo::Fonts::body().weight());
    EXPECT_EQ(built[61]->titleLabel()->font().weight(), Kivo::Fonts::bodyMedium().weight());

    // A new alert on top and one gone from the middle: the others keep their rows, in order.
    const QPointer<AlertRowView> gone = built[30];
    alerts.removeAt(30);
    alerts.prepend(alertNumber(500));
    alerts[1].title = u"Retitled"_s;
    content.setState(stateOf(alerts));
    test::drainEvents();
    const QList<AlertRowView *> rows = content.rows();
    ASSERT_EQ(rows.size(), alerts.size());
    EXPECT_EQ(content.separators().size(), rows.size() - 1);
    EXPECT_EQ(rowsTopDown(content), rows);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->alert(), alerts[i]) << i;
        EXPECT_TRUE(rows[i]->isVisible()) << i;
    }
    EXPECT_FALSE(built.contains(rows[0]));
    EXPECT_EQ(rows[1], built[0]);
    EXPECT_EQ(rows[1]->titleLabel()->text(), u"Retitled"_s);
    EXPECT_EQ(rows[30], built[29]);
    EXPECT_EQ(rows[31], built[31]);
    EXPECT_EQ(rows.last(), built.last());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    // A rule above every row but the first.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const int ruleTop = content.separators()[i - 1]->mapTo(&content, QPoint()).y();
        EXPECT_LT(rows[i - 1]->mapTo(&content, QPoint()).y(), ruleTop) << i;
        EXPECT_LE(ruleTop, rows[i]->mapTo(&content, QPoint()).y()) << i;
    }

    // A row shown again in place opens its alert as it is now.
    std::optional<AlertItem> opened;
    QObject::connect(&content, &AlertsContent::openRequested, [&opened](const AlertItem &alert) { opened = alert; });
    Q_EMIT rows[1]->clicked();
    EXPECT_EQ(opened, alerts[1]);
}
