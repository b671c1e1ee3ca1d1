#include "kit/ui/FocusRing.h"

#include "kit/ButtonLook.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>

namespace kivo {

void drawFocusRing(const QStyleOption *option, QPainter *painter, const QWidget *widget)
{
    if (!(option->state & QStyle::State_KeyboardFocusChange))
        return;
    ColorToken ring = ButtonLooks::controlFocusRing;
    QRectF area = option->rect;
    qreal radius = 3;
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        if (const auto style = Theme::buttonStyle(button)) {
            ring = ButtonLooks::focusRing(*style);
            area = button->rect();
            radius = ButtonLooks::cornerRadius;
        }
    }
    const qreal half = ButtonLooks::focusRingWidth / 2.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Kivo::color(ring), ButtonLooks::focusRingWidth));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(area.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter->restore();
}

namespace {

// Controls whose own painting marks the keyboard focus with the style's ring (buttons and
// boxes); every other control that takes the focus, fields included (whose highlighted edge
// is too faint on the dark surfaces), gets the same ring over its edge, so no stop is
// without one.
bool drawsOwnFocus(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget) || qobject_cast<const QCheckBox *>(widget)
           || qobject_cast<const QRadioButton *>(widget);
}

// The ring of a control that draws none of its own: a child over the whole control that
// takes no clicks, painted after it, so nothing beside or around the control can hide it.
class FocusRingOverlay : public QWidget
{
public:
    explicit FocusRingOverlay(QWidget *control) : QWidget(control)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        Theme::hideFromAccessibility(this);
        control->installEventFilter(this);
        setGeometry(control->rect());
        raise();
        show();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QStyleOption option;
        option.initFrom(parentWidget());
        option.rect = rect();
        QPainter painter(this);
        drawFocusRing(&option, &painter, parentWidget());
    }
};

// Puts a ring over whichever control takes the focus and draws none of its own. It shows
// only after a focus change by the keyboard, as the style's rings do.
class FocusRings : public QObject
{
public:
    explicit FocusRings(QObject *parent) : QObject(parent)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    }

    ~FocusRings() override { delete m_ring.data(); }

private:
    void follow(QWidget *control)
    {
        delete m_ring.data();
        if (control && !control->isWindow() && !drawsOwnFocus(control))
            m_ring = new FocusRingOverlay(control);
    }

    // Goes with its control.
    QPointer<FocusRingOverlay> m_ring;
};

} // namespace

void followFocusWithRings(QObject *owner)
{
    new FocusRings(owner);
}

} // namespace kivo
