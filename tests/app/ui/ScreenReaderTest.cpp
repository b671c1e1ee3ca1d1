#include "app/ui/FixtureWindow.h"
#include "support/AccessibleAudit.h"
#include "support/WindowKeys.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QRadioButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

using ScreenReaderTest = test::FixtureWindow;

QWidget *shownSheet(const QString &title)
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowTitle() == title)
            return top;
    }
    return nullptr;
}

// Everything heard as checked that is not a check box: a choice among others is
// selected, never checked.
void collectChecked(QAccessibleInterface *object, QStringList &found)
{
    if (object->state().invisible)
        return;
    QObject *widget = object->object();
    if (object->state().checked && !qobject_cast<QCheckBox *>(widget) && !qobject_cast<QRadioButton *>(widget))
        found << object->text(QAccessible::Name);
    for (int i = 0; i < object->childCount(); ++i) {
        if (QAccessibleInterface *child = object->child(i))
            collectChecked(child, found);
    }
}

// Every selected object, by its name and role.
void collectSelected(QAccessibleInterface *object, QStringList &found)
{
    if (object->state().invisible)
        return;
    if (object->state().selected) {
        const QAccessible::Role role = object->role();
        found << object->text(QAccessible::Name)
                     + (role == QAccessible::PageTab    ? u" tab"_s
                        : role == QAccessible::ListItem ? u" item"_s
                                                        : u" other"_s);
    }
    for (int i = 0; i < object->childCount(); ++i) {
        if (QAccessibleInterface *child = object->child(i))
            collectSelected(child, found);
    }
}

// The scroll area the widget is inside of, if any.
QAbstractScrollArea *scrollerOf(QWidget *widget)
{
    for (QWidget *w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroller = qobject_cast<QAbstractScrollArea *>(w))
            return scroller;
    }
    return nullptr;
}

// Tab stops that go back up the screen: a stop above the one before it that does not
// stand in a column to its right. Stops in one scroll area are compared where they lie
// in it, wherever it is scrolled to. The stops go round: the round starts at the top.
QStringList againstTheScreen(QList<QWidget *> stops, QWidget *window)
{
    const auto place = [window](QWidget *stop, QAbstractScrollArea *scroller) {
        QWidget *page =
            scroller ? scroller->viewport()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly) : window;
        return QRect(stop->mapTo(page ? page : window, QPoint()), stop->size());
    };
    // Where a stop would be with every scroll area at its top.
    const auto unscrolled = [&](QWidget *stop) {
        QAbstractScrollArea *scroller = scrollerOf(stop);
        const QPoint at = place(stop, scroller).topLeft();
        return scroller ? scroller->mapTo(window, QPoint()) + at : at;
    };
    const auto top = std::min_element(stops.begin(), stops.end(), [&](QWidget *a, QWidget *b) {
        const QPoint one = unscrolled(a);
        const QPoint two = unscrolled(b);
        return std::pair{one.y(), one.x()} < std::pair{two.y(), two.x()};
    });
    std::rotate(stops.begin(), top, stops.end());
    QStringList found;
    for (qsizetype i = 1; i < stops.size(); ++i) {
        QWidget *before = stops[i - 1];
        QWidget *after = stops[i];
        QAbstractScrollArea *scroller = scrollerOf(after);
        if (scroller != scrollerOf(before)) {
            // Into a scroll area from its own stop, or out of it: compared on the window.
            if (before == scroller || after == scroller)
                continue;
            scroller = nullptr;
        }
        const QRect a = place(before, scroller);
        const QRect b = place(after, scroller);
        if (b.bottom() < a.top() && b.left() < a.right())
            found << test::spokenOrClass(before) + u" → "_s + test::spokenOrClass(after);
    }
    return found;
}

qsizetype indexOf(const QStringList &names, const QString &name)
{
    return names.indexOf(name);
}

} // namespace

// Every control, Tab stop, list and picture of every section and of the Settings sheet
// is heard by a name. (Open in… holds web views, which widget tests run without.)
TEST_F(ScreenReaderTest, EveryObjectOfEverySectionAndOfTheSettingsSheetHasAName)
{
    for (const ShellSection section : allShellSections) {
        if (section == ShellSection::openIn)
            continue;
        SCOPED_TRACE(sectionID(section).toStdString());
        show(section, DesktopWindow::initialSize);
        EXPECT_EQ(test::namelessObjects(&window), QStringList());
    }
    shell.workspace().setShowingSettings(true);
    test::drainEvents();
    QWidget *sheet = shownSheet(u"Settings"_s);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(test::namelessObjects(sheet), QStringList());
    shell.workspace().setShowingSettings(false);
    test::drainEvents();
}

// The period, the filter chips, the sort column, the section in the sidebar and the
// Brain's segments are chosen among others: each is heard as a selected tab or list item.
TEST_F(ScreenReaderTest, WhatIsChosenIsHeardSelectedNeverChecked)
{
    const struct
    {
        ShellSection section;
        QStringList selected;
    } cases[] = {
        {ShellSection::home, {u"Home item"_s, u"7 days tab"_s}},
        {ShellSection::ads, {u"Ads item"_s, u"7 days tab"_s, u"All 8 tab"_s, u"Sort by spend tab"_s}},
        {ShellSection::brain, {u"Brain item"_s, u"All tab"_s, u"Everything tab"_s, u"Changes tab"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(sectionID(c.section).toStdString());
        show(c.section, DesktopWindow::initialSize);
        QStringList checked;
        collectChecked(QAccessible::queryAccessibleInterface(&window), checked);
        EXPECT_EQ(checked, QStringList());
        QStringList selected;
        collectSelected(QAccessible::queryAccessibleInterface(&window), selected);
        for (const QString &name : c.selected)
            EXPECT_TRUE(selected.contains(name))
                << name.toStdString() << " in " << selected.join(u" | "_s).toStdString();
    }
}

// Tab goes through each section as it reads: down the sidebar, then the header, then
// the section top to bottom, each row from its start.
TEST_F(ScreenReaderTest, TabFollowsTheScreenInEverySection)
{
    for (const ShellSection section : allShellSections) {
        if (section == ShellSection::openIn)
            continue;
        SCOPED_TRACE(sectionID(section).toStdString());
        show(section, DesktopWindow::initialSize);
        ASSERT_TRUE(test::activate(&window));
        const QList<QWidget *> stops = test::tabStops(&window);
        EXPECT_EQ(againstTheScreen(stops, &window), QStringList());
        const QStringList names = test::spokenStops(stops);
        if (section == ShellSection::ads) {
            EXPECT_LT(indexOf(names, u"Review"_s), indexOf(names, u"All 8"_s));
            EXPECT_LT(indexOf(names, u"All 8"_s), indexOf(names, u"Search campaigns"_s));
            EXPECT_LT(indexOf(names, u"Search campaigns"_s), indexOf(names, u"Sort by spend"_s));
        } else if (section == ShellSection::connections) {
            EXPECT_LT(names.lastIndexOf(u"Manage"_s), indexOf(names, u"Manage connections on kivo.localhost"_s));
        } else if (section == ShellSection::brain) {
            EXPECT_LT(indexOf(names, u"Everything"_s), indexOf(names, u"All calls"_s));
            EXPECT_LT(indexOf(names, u"All calls"_s), indexOf(names, u"Find a campaign"_s));
        }
    }
}
