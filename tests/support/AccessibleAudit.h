#pragma once

// What a screen reader finds in a window, read through Qt's accessibility interfaces (the
// ones its AT-SPI bridge serves): the objects it would read without a name, and the
// stops Tab visits. Widget tests only: needs QtWidgets.

#include "support/WindowKeys.h"

#include <QAccessible>
#include <QApplication>
#include <QStringList>
#include <QWidget>

namespace kivo::test {

using namespace Qt::Literals::StringLiterals;

namespace audit {

// Roles a screen reader speaks by their name: a control, a list, a picture.
inline bool takesAName(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::PageTabList:
    case QAccessible::ListItem:
    case QAccessible::Link:
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::Graphic:
    case QAccessible::Chart:
    case QAccessible::Slider:
    case QAccessible::SpinBox: return true;
    default: return false;
    }
}

inline QString describe(QAccessibleInterface *object)
{
    QString text =
        u"%1 %2"_s.arg(QString::number(object->role(), 16),
                       object->object() ? QString::fromLatin1(object->object()->metaObject()->className()) : u"-"_s);
    if (object->object() && !object->object()->objectName().isEmpty())
        text += u'#' + object->object()->objectName();
    if (!object->text(QAccessible::Description).isEmpty())
        text += u" ("_s + object->text(QAccessible::Description) + u')';
    return text;
}

inline void collectNameless(QAccessibleInterface *object, const QString &path, QStringList &found)
{
    const QAccessible::State state = object->state();
    if (state.invisible)
        return;
    const QString here = path.isEmpty() ? describe(object) : path + u" > "_s + describe(object);
    if ((state.focusable || takesAName(object->role())) && object->text(QAccessible::Name).trimmed().isEmpty())
        found << here;
    for (int i = 0; i < object->childCount(); ++i) {
        if (QAccessibleInterface *child = object->child(i))
            collectNameless(child, describe(object), found);
    }
}

} // namespace audit

// Every object under `root` shown to a screen reader that takes a name (a control, a Tab
// stop, a list, a picture) and has none, described with its parent.
inline QStringList namelessObjects(QWidget *root)
{
    QStringList found;
    if (QAccessibleInterface *object = QAccessible::queryAccessibleInterface(root))
        audit::collectNameless(object, QString(), found);
    return found;
}

// What a screen reader says for the widget: its name, or its class when it has none.
inline QString spokenOrClass(QWidget *widget)
{
    QAccessibleInterface *object = QAccessible::queryAccessibleInterface(widget);
    const QString name = object ? object->text(QAccessible::Name) : QString();
    return name.isEmpty() ? u"<"_s + QString::fromLatin1(widget->metaObject()->className()) + u'>' : name;
}

// The stops Tab visits in the active `window`, from where the focus is, each by what a
// screen reader says of it, until it comes back to one it saw.
inline QList<QWidget *> tabStops(QWidget *window, int most = 400)
{
    QList<QWidget *> visited;
    for (int step = 0; step < most; ++step) {
        typeKey(window, Qt::Key_Tab);
        QApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        if (!focused || visited.contains(focused))
            break;
        visited << focused;
    }
    return visited;
}

inline QStringList spokenStops(const QList<QWidget *> &stops)
{
    QStringList names;
    for (QWidget *stop : stops)
        names << spokenOrClass(stop);
    return names;
}

} // namespace kivo::test
