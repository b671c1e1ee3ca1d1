#pragma once

// What of a menu a user reaches on a real screen: the keys go in as the window system
// delivers them, and an item counts only while it is wholly on the screen and inside its
// menu. Widget tests on an X display only: needs QtWidgets.

#include "support/WaitUntil.h"
#include "support/WindowKeys.h"

#include <QAccessible>
#include <QMenu>
#include <QScreen>
#include <QWheelEvent>

#include <optional>

namespace kivo::test {

// The item's rectangle on the screen, if the user sees all of it.
inline std::optional<QRect> shownItem(const QMenu &menu, QAction *item)
{
    const QRect inMenu = menu.actionGeometry(item);
    const QRect onScreen(menu.mapToGlobal(inMenu.topLeft()), inMenu.size());
    if (!menu.isVisible() || !menu.rect().contains(inMenu) || !menu.screen()->geometry().contains(onScreen))
        return std::nullopt;
    return onScreen;
}

// The texts of the submenu's items the Down key made current, each wholly on the screen
// when it was; the walk opens `menu` at `at`, moves to `submenuItem` and opens it with Right.
struct MenuWalk
{
    QStringList reached;
    QStringList missed;
    // The wheel moved the items (a menu that does not scroll has nothing to move).
    bool wheelScrolls = false;
};

inline MenuWalk walkSubmenu(QMenu &menu, QAction *submenuItem, QPoint at)
{
    MenuWalk walk;
    menu.popup(at);
    if (!waitUntil([&] { return menu.isVisible(); }))
        return walk;
    // Making the item current may open its submenu already, with no item of it current.
    menu.setActiveAction(submenuItem);
    QApplication::processEvents();
    QMenu *sub = submenuItem->menu();
    if (!sub->isVisible())
        typeKey(&menu, Qt::Key_Right);
    if (!waitUntil([&] { return sub->isVisible(); }))
        return walk;
    if (!sub->activeAction())
        typeKey(sub, Qt::Key_Down);
    if (!waitUntil([&] { return sub->activeAction() != nullptr; }))
        return walk;
    QList<QAction *> items;
    for (QAction *item : sub->actions()) {
        if (!item->isSeparator() && item->isVisible())
            items << item;
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            typeKey(sub, Qt::Key_Down);
        QApplication::processEvents();
        QAction *current = sub->activeAction();
        if (current && shownItem(*sub, current))
            walk.reached << current->text();
        else
            walk.missed << (current ? current->text() : QString());
    }
    // The last item is current and on the screen: the wheel takes the items back up.
    const QRect before = sub->actionGeometry(items.last());
    const QPoint inside = sub->rect().center();
    QWheelEvent wheel(inside, sub->mapToGlobal(inside), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(sub, &wheel);
    walk.wheelScrolls = sub->actionGeometry(items.last()) != before;
    menu.close();
    return walk;
}

// What a screen reader reads for a menu's item.
inline QString spokenItem(QMenu &menu, QAction *item)
{
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&menu);
    for (int i = 0; list && i < list->childCount(); ++i) {
        QAccessibleInterface *child = list->child(i);
        if (child && child->object() == item)
            return child->text(QAccessible::Name);
    }
    return {};
}

} // namespace kivo::test
