/*
 * Gives the kit's buttons and containers their own screen reader interfaces through one factory
 * installed in Qt. setSelectable and setRole store the role as a dynamic property on the widget;
 * when Qt first asks for a widget's interface, the factory reads those properties and picks the
 * class. Qt keeps the interface it gets, so the roles have to be set before a screen reader first
 * asks. Widgets without a stored role, RowButton aside, fall through to Qt's own interfaces.
 */
#include "kit/ui/Spoken.h"

#include "kit/ui/RowButton.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace kivo::Spoken {

namespace {

constexpr const char *selectableProperty = "kivoSpokenSelectable";
constexpr const char *roleProperty = "kivoSpokenRole";

// The texts a screen reader reads inside the object, in order, pictures and controls left out.
void collectTexts(QAccessibleInterface *object, QStringList &texts)
{
    // An invisible child is skipped with everything in it, and a static text is taken by its name
    // without going deeper.
    for (int i = 0; i < object->childCount(); ++i) {
        QAccessibleInterface *child = object->child(i);
        if (!child || child->state().invisible)
            continue;
        if (child->role() == QAccessible::StaticText) {
            const QString text = child->text(QAccessible::Name).trimmed();
            if (!text.isEmpty())
                texts << text;
        } else {
            collectTexts(child, texts);
        }
    }
}

// A button as the kit's buttons are heard: named by its label (its text, or the texts it
// holds), pressed by the screen reader, and, when it stands for a choice, selectable.
class ButtonAccessible : public QAccessibleWidget
{
public:
    ButtonAccessible(QAbstractButton *button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
    bool selectable() const { return button()->property(selectableProperty).isValid(); }

    // Read each time: a button may be heard of before it is made selectable.
    QAccessible::Role role() const override
    {
        const QVariant role = button()->property(selectableProperty);
        return role.isValid() ? QAccessible::Role(role.toInt()) : QAccessibleWidget::role();
    }

    QString text(QAccessible::Text kind) const override
    {
        // A name set on the widget wins, then the button's own text, then the texts it holds,
        // joined by commas.
        if (kind != QAccessible::Name || !widget()->accessibleName().isEmpty())
            return QAccessibleWidget::text(kind);
        if (!button()->text().isEmpty()) {
            // A private-use character stands in for "&&" while the single marks are removed: "Save
            // && &Close" is heard as "Save & Close".
            QString text = button()->text();
            // A lone "&" marks the next letter as the key; "&&" is the character.
            text.replace(u"&&"_s, QString(QChar(0xE000))).remove(u'&').replace(QChar(0xE000), u'&');
            return text;
        }
        QStringList texts;
        collectTexts(const_cast<ButtonAccessible *>(this), texts);
        return texts.join(u", "_s);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        // Selectable and checkable exclude each other here, so a chosen segment is not also heard
        // as a checked box.
        if (selectable()) {
            state.selectable = true;
            state.selected = button()->isChecked();
        } else if (button()->isCheckable()) {
            state.checkable = true;
            state.checked = button()->isChecked();
        }
        state.pressed = button()->isDown();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled())
            names.prepend(pressAction());
        return names;
    }

    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled())
            return;
        if (action == pressAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto *widget = static_cast<QWidget *>(object);
    if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        // The selectable role is looked up before RowButton, so a row that stands for a choice
        // gets that role rather than Button.
        const QVariant role = button->property(selectableProperty);
        if (role.isValid())
            return new ButtonAccessible(button, QAccessible::Role(role.toInt()));
        if (qobject_cast<RowButton *>(button))
            return new ButtonAccessible(button, QAccessible::Button);
    }
    const QVariant role = widget->property(roleProperty);
    if (role.isValid())
        return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    // Null tells Qt to go on to its other factories and its built-in interfaces.
    return nullptr;
}

} // namespace

void installButtonNames()
{
    // The initialiser of a local static runs once, so later calls do not register the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

void setSelectable(QAbstractButton *button, QAccessible::Role role)
{
    installButtonNames();
    // A second call keeps the first role and must not connect again, or each toggle would be
    // announced twice.
    if (button->property(selectableProperty).isValid())
        return;
    button->setProperty(selectableProperty, int(role));
    QObject::connect(button, &QAbstractButton::toggled, button, [button] {
        QAccessible::State changed;
        // The event's state marks which flags changed, not their new values. So selected is set
        // here for deselecting too, and the reader asks state() for the value.
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    });
}

void setRole(QWidget *container, QAccessible::Role role)
{
    installButtonNames();
    container->setProperty(roleProperty, int(role));
}

void announceCurrent(QWidget *row)
{
    QAccessibleEvent event(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&event);
}

} // namespace kivo::Spoken
