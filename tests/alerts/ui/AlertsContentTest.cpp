/*
 * Feeds whole states into the alerts content and checks what reaches the rows: the model compares
 * the new list with the old one by alert and reports just the rows that differ. That keeps the
 * list view, its geometry and its focus in place while alerts come and go. The tests then look at
 * the view itself for row positions, spoken text, tint, clicks and keys. Each state change is
 * followed by draining the events, so that layout has settled before anything is measured.
 */
#include "alerts/ui/AlertsContent.h"

#include "alerts/AlertsListModel.h"
#include "alerts/ui/AlertsListView.h"
#include "kit/ui/ThemeScope.h"
#include "support/RunTask.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace kivo;
using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed, so the ages written in the rows come out the same on each run.
const QDateTime now(QDate(2024, 1, 15), QTime(12, 0), Qt::UTC);

// Alert n is n minutes old: 0 reads as just now, 1 as 1 min ago. Counting up from 0 therefore
// gives a list with the newest first, and the number in the id keeps each alert distinct.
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
    // Set so the state stands for a list that the service can really store; the alerts are then
    // shown as rows.
    list.storageReady = true;
    list.alerts = alerts;
    AlertsContent::State state;
    state.list = list;
    state.now = now;
    return state;
}

QList<AlertItem> alertsUpTo(int count)
{
    QList<AlertItem> alerts;
    for (int n = 0; n < count; ++n)
        alerts.append(alertNumber(n));
    return alerts;
}

// Sent straight to the widget, without the window system, so the test doesn't depend on which
// window is active.
void sendKey(QWidget *to, int key)
{
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key, Qt::NoModifier);
        QCoreApplication::sendEvent(to, &event);
    }
}

// The row ranges the rows' model told its views of, per kind of change.
struct Changes
{
    using Range = std::pair<int, int>;

    // The connections hold the address of this object, so it has to stay where it was built while
    // the model reports changes.
    explicit Changes(AlertsListModel *model)
    {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex &, int first, int last) {
            inserted.append({first, last});
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex &, int first, int last) {
            removed.append({first, last});
        });
        QObject::connect(model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &first, const QModelIndex &last) {
                             changed.append({first.row(), last.row()});
                         });
        // A reset would drop selection and persistent indexes even if the rows looked right
        // afterwards, so it is counted on its own.
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
    }

    QList<Range> inserted;
    QList<Range> removed;
    QList<Range> changed;
    int resets = 0;
};

} // namespace

TEST(AlertsContentTest, RowsFollowTheirAlertsByIdentity)
{
    test::ThemeScope theme;
    AlertsContent content;
    content.resize(800, 600);
    content.show();
    QList<AlertItem> alerts = alertsUpTo(120);
    content.setState(stateOf(alerts));
    test::drainEvents();
    AlertsListModel *rows = content.rows();
    ASSERT_EQ(rows->rowCount(), 120);
    AlertsListView *list = content.listView();
    ASSERT_TRUE(list);

    // One alert read elsewhere: that row alone changes.
    Changes changes(rows);
    // The id stays the same, so this must arrive as a change of row 60, not as a row removed and
    // another inserted.
    alerts[60].read = true;
    content.setState(stateOf(alerts));
    test::drainEvents();
    EXPECT_EQ(content.listView(), list);
    EXPECT_EQ(changes.changed, (QList<Changes::Range>{{60, 60}}));
    EXPECT_TRUE(changes.inserted.isEmpty());
    EXPECT_TRUE(changes.removed.isEmpty());
    EXPECT_EQ(changes.resets, 0);
    EXPECT_FALSE(rows->index(60).data(AlertsListModel::unreadRole).toBool());
    EXPECT_TRUE(rows->index(61).data(AlertsListModel::unreadRole).toBool());

    // A new alert on top, one gone from the middle, one retitled: one row in, one out, one changed.
    changes.changed.clear();
    alerts.removeAt(30);
    alerts.prepend(alertNumber(500));
    // After the prepend this is the former first alert, which has moved from row 0 to row 1.
    alerts[1].title = u"Retitled"_s;
    content.setState(stateOf(alerts));
    test::drainEvents();
    // Each range uses the numbering at the time of its signal: 30 is the old position, taken out
    // before the new row goes in at 0, and 1 is the position after that.
    EXPECT_EQ(changes.removed, (QList<Changes::Range>{{30, 30}}));
    EXPECT_EQ(changes.inserted, (QList<Changes::Range>{{0, 0}}));
    EXPECT_EQ(changes.changed, (QList<Changes::Range>{{1, 1}}));
    EXPECT_EQ(changes.resets, 0);
    ASSERT_EQ(rows->rowCount(), alerts.size());
    // The signals could be right and the contents wrong, so each row is compared with its alert.
    for (int i = 0; i < alerts.size(); ++i)
        EXPECT_EQ(rows->alert(i), alerts[i]) << i;
    EXPECT_EQ(rows->index(1).data().toString(), u"Retitled"_s);
    // Rows stand one under the other, in order, the list as tall as they are.
    for (int i = 1; i < alerts.size(); ++i)
        EXPECT_EQ(list->visualRect(rows->index(i - 1)).bottom() + 1, list->visualRect(rows->index(i)).top()) << i;
    EXPECT_GE(list->height(), list->visualRect(rows->index(int(alerts.size()) - 1)).bottom());

    // A title that now takes more lines: its row grows and the rows below move down.
    const int shorter = list->visualRect(rows->index(2)).height();
    const int listHeight = list->height();
    // Twelve times 25 characters makes 300, enough to wrap onto more lines at this width.
    alerts[2].title = u"Spend on campaign 2 rose "_s.repeated(12);
    content.setState(stateOf(alerts));
    test::drainEvents();
    const int grown = list->visualRect(rows->index(2)).height() - shorter;
    EXPECT_GT(grown, 0);
    EXPECT_EQ(list->visualRect(rows->index(2)).bottom() + 1, list->visualRect(rows->index(3)).top());
    // The list grows by exactly as much as the row, so it neither cuts off the last row nor leaves
    // a gap under it.
    EXPECT_EQ(list->height(), listHeight + grown);

    // A row opens its alert as it is now, by click and by keyboard.
    QList<AlertItem> opened;
    QObject::connect(&content, &AlertsContent::openRequested,
                     [&opened](const AlertItem &alert) { opened.append(alert); });
    // Mouse events go to the viewport, and visualRect already uses its coordinates.
    const QPoint at = list->visualRect(rows->index(1)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list->viewport(), &event);
    }
    ASSERT_EQ(opened.size(), 1);
    // Compared with the retitled alert, so a copy kept from the first state would fail here.
    EXPECT_EQ(opened.first(), alerts[1]);
    list->setFocus();
    list->setCurrentIndex(rows->index(1));
    // Down moves from row 1 to row 2; Return and Space then each open that row, giving three
    // openings with the click.
    sendKey(list, Qt::Key_Down);
    sendKey(list, Qt::Key_Return);
    sendKey(list, Qt::Key_Space);
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened[1], alerts[2]);
    EXPECT_EQ(opened[2], alerts[2]);
}

TEST(AlertsContentTest, RowsSpeakAndShowWhatTheyHold)
{
    test::ThemeScope theme;
    AlertsContent content;
    content.resize(800, 600);
    content.show();
    QList<AlertItem> alerts = alertsUpTo(3);
    // Three rows that differ on purpose: 0 is unread with all its parts, 1 is read and has no
    // body, 2 has no path to open and an overlong title.
    alerts[1].read = true;
    alerts[1].body.clear();
    alerts[2].actionPath.reset();
    alerts[2].title = QString(2000, u'T');
    alerts[1].severity = AlertItem::Severity::warning;
    alerts[2].severity = AlertItem::Severity::alert;
    content.setState(stateOf(alerts));
    test::drainEvents();
    const AlertsListModel *rows = content.rows();

    // The order is severity, title, body, age and unread mark. Parts that are missing are left out
    // along with their comma, so row 1 goes from its title straight to its age.
    EXPECT_EQ(rows->index(0).data(Qt::AccessibleTextRole).toString(),
              u"Note, Spend on campaign 0 rose, It spent more by noon than on a usual day., just now, Unread"_s);
    EXPECT_EQ(rows->index(0).data(Qt::AccessibleDescriptionRole).toString(), u"Marks it read and opens it"_s);
    EXPECT_EQ(rows->index(1).data(Qt::AccessibleTextRole).toString(),
              u"Warning, Spend on campaign 1 rose, 1 min ago"_s);
    EXPECT_EQ(rows->index(2).data(Qt::AccessibleDescriptionRole).toString(), u"Marks it read"_s);
    EXPECT_FALSE(rows->index(2).data(AlertsListModel::leadsSomewhereRole).toBool());
    // Rows show and speak a long title cut to what a row holds.
    EXPECT_EQ(rows->index(2).data().toString().size(), 301);
    EXPECT_TRUE(
        rows->index(2).data(Qt::AccessibleTextRole).toString().startsWith(u"Alert, "_s + QString(300, u'T') + u'…'));

    // Assistive technology finds each row by what it says.
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(content.listView());
    ASSERT_TRUE(list);
    QStringList names;
    for (int i = 0; i < list->childCount(); ++i)
        names.append(list->child(i)->text(QAccessible::Name));
    // Searched among the names of the children, not by a fixed position, so the test doesn't rest
    // on how the view numbers them.
    EXPECT_TRUE(names.contains(rows->index(1).data(Qt::AccessibleTextRole).toString()))
        << names.join(u" | "_s).toStdString();

    // An unread row is tinted and marked; a read one is not.
    const QImage image = content.listView()->viewport()->grab().toImage();
    const QRect unread = content.listView()->visualRect(rows->index(0));
    // Both points lie 4 pixels in from the left edge at half height, so the two rows are compared
    // at the same spot.
    const QRect read = content.listView()->visualRect(rows->index(1));
    EXPECT_NE(image.pixelColor(unread.left() + 4, unread.center().y()),
              image.pixelColor(read.left() + 4, read.center().y()));
}

TEST(AlertsContentTest, KeysBringTheirRowIntoSightOfTheScreen)
{
    test::ThemeScope theme;
    QScrollArea area;
    area.setWidgetResizable(true);
    // The scroll area takes ownership in setWidget, so nothing here deletes it.
    auto *content = new AlertsContent;
    area.setWidget(content);
    area.resize(800, 500);
    area.show();
    content->setState(stateOf(alertsUpTo(200)));
    test::drainEvents();
    AlertsListView *list = content->listView();
    ASSERT_TRUE(list);
    // At over 8000 pixels the list is far taller than the 500 pixel window and shows its rows
    // without scrolling itself. The surrounding area has to do the scrolling.
    EXPECT_GT(list->height(), 200 * 40);
    list->setFocus();
    list->setCurrentIndex(content->rows()->index(0));
    sendKey(list, Qt::Key_End);
    test::drainEvents();
    EXPECT_EQ(list->currentIndex().row(), 199);
    const QRect last = list->visualRect(list->currentIndex());
    // Measured in the area's viewport, since a row can be visible to the list and still lie
    // outside the part of the screen in view.
    const QPoint top = list->viewport()->mapTo(area.viewport(), last.topLeft());
    EXPECT_GE(top.y(), 0);
    // With the check above this demands the whole row in sight, not just an edge of it.
    EXPECT_LE(top.y() + last.height(), area.viewport()->height());
}
