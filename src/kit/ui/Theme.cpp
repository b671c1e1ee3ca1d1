/*
 * Turns the design tokens into a palette, a style sheet and a proxy style over Fusion, and
 * installs them on the application. Widgets join by carrying dynamic properties: the functions in
 * Theme write a token or look name, and the sheet's attribute selectors match it. Those selectors
 * are evaluated when a widget is polished, so a changed property has to be followed by a repolish,
 * which setStyleProperty and setButtonStyle see to. What a sheet cannot express lives in code:
 * KivoStyle draws checkboxes and switches, DisabledOpacity fades buttons, and an accessibility
 * factory hides decoration. Rule order in the sheet matters, because of two equally specific rules
 * the later one wins.
 */
#include "kit/ui/Theme.h"

#include "kit/ui/FocusRing.h"
#include "kit/ui/Kivo.h"
#include "kit/ui/ScreenOrder.h"
#include "kit/ui/SharedPalette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QPushButton>
#include <QQuickWindow>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextDocument>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// These names are a contract with their readers. The sheet spells the first three out again inside
// its selectors, so renaming one here without the selector silently drops the look. The decorative
// and switch flags are read in C++ instead, by decorativeFactory and looksLikeSwitch.
const char textColorProperty[] = "kivoColor";
const char surfaceProperty[] = "kivoSurface";
const char buttonProperty[] = "kivoButton";
const char decorativeProperty[] = "kivoDecorative";
const char elidesProperty[] = "kivoElides";
const char switchProperty[] = "kivoSwitch";

// A style may be asked without a widget, so null counts as no switch. An unset property is an
// invalid variant, which also converts to false.
bool looksLikeSwitch(const QWidget *widget)
{
    return widget && widget->property(switchProperty).toBool();
}

QString css(ColorToken token)
{
    // The alpha token runs from 0 to 1 while the sheet gets it as an integer from 0 to 255: 0.5
    // gives 127.5, which rounds to 128. From 1 upwards the alpha is dropped and the plain rgb form
    // is used.
    const Rgba c = DesignToken::rgba(token);
    if (c.alpha >= 1)
        return u"rgb(%1, %2, %3)"_s.arg(c.red).arg(c.green).arg(c.blue);
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red).arg(c.green).arg(c.blue).arg(qRound(c.alpha * 255));
}

QString css(ColorToken token, double opacity)
{
    // Works on a copy, so the token itself keeps its alpha. The opacity multiplies what the token
    // already has: an alpha of 0.5 at opacity 0.5 becomes 0.25, written as 64.
    Rgba c = DesignToken::rgba(token);
    c.alpha *= opacity;
    return u"rgba(%1, %2, %3, %4)"_s.arg(c.red).arg(c.green).arg(c.blue).arg(qRound(c.alpha * 255));
}

// An overlay token laid on an opaque one, for the palette's shades.
QColor over(ColorToken base, ColorToken overlay)
{
    const QColor under = Kivo::color(base);
    const QColor top = Kivo::color(overlay);
    // Each channel is mixed by the overlay's alpha: a base of 0.1 under an overlay of 1.0 with
    // alpha 0.2 gives 0.08 + 0.2 = 0.28. No alpha is passed on, so the result is opaque.
    const qreal a = top.alphaF();
    return QColor::fromRgbF(under.redF() * (1 - a) + top.redF() * a, under.greenF() * (1 - a) + top.greenF() * a,
                            under.blueF() * (1 - a) + top.blueF() * a);
}

// The returned names must equal the kivoSurface values in the sheet; both setSurface and
// themeStyleSheet get them from here, which keeps the two in step. With no default case, a
// compiler can warn when a new enumerator is left out.
const char *surfaceName(Theme::Surface surface)
{
    switch (surface) {
    case Theme::Surface::canvas: return "canvas";
    case Theme::Surface::sidebar: return "sidebar";
    case Theme::Surface::box: return "box";
    case Theme::Surface::tile: return "tile";
    case Theme::Surface::field: return "field";
    case Theme::Surface::strongField: return "strongField";
    case Theme::Surface::headerBar: return "headerBar";
    case Theme::Surface::rangeFrame: return "rangeFrame";
    case Theme::Surface::chipRow: return "chipRow";
    case Theme::Surface::outline: return "outline";
    }
    return "";
}

void repolish(QWidget *widget)
{
    // A widget that has not been polished yet will have its properties read when it first is, so
    // there is nothing to redo. For a polished one, setting a property does not re-evaluate the
    // selectors; the unpolish and polish pair does.
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

// A property the style sheet selects on; the style is asked again only when it changed,
// which costs the widget and its children their whole style.
void setStyleProperty(QWidget *widget, const char *name, const QVariant &value)
{
    // An unset property reads as an invalid variant and so differs from a name, which lets the
    // first call through.
    if (widget->property(name) == value)
        return;
    widget->setProperty(name, value);
    repolish(widget);
}

// Draws the whole button at a lower opacity while it is disabled, whatever disabled it.
class DisabledOpacity : public QObject
{
public:
    DisabledOpacity(QAbstractButton *button, double opacity)
        : QObject(button), m_effect(new QGraphicsOpacityEffect(button))
    {
        // The class has no Q_OBJECT, so a typed findChild cannot tell it from another QObject
        // child. This name is what setButtonStyle finds it by, and the two spellings must match.
        setObjectName(u"kivoDisabledOpacity"_s);
        m_effect->setOpacity(opacity);
        // The button takes ownership of the effect and drops one it had before, since a widget
        // holds a single graphics effect. The pointer kept here is therefore not owned by this
        // object.
        button->setGraphicsEffect(m_effect);
        // The filter hears of later changes only, so a button that is already disabled has to be
        // matched here.
        m_effect->setEnabled(!button->isEnabled());
        button->installEventFilter(this);
    }

    void setOpacity(double opacity) { m_effect->setOpacity(opacity); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // This event also arrives when a parent is enabled or disabled, which is why the fade
        // follows the effective state instead of a call on the button. By then isEnabled already
        // gives the new value.
        if (event->type() == QEvent::EnabledChange)
            m_effect->setEnabled(!static_cast<QWidget *>(watched)->isEnabled());
        // The event is only watched, so the button must still receive it.
        return false;
    }

private:
    QGraphicsOpacityEffect *m_effect;
};

// Reports the widget as an invisible graphic. The other state flags stay as QAccessibleWidget
// computes them, so focus or enabled state is not lost.
class DecorativeAccessible : public QAccessibleWidget
{
public:
    explicit DecorativeAccessible(QWidget *widget) : QAccessibleWidget(widget, QAccessible::Graphic) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        return state;
    }
};

QAccessibleInterface *decorativeFactory(const QString &, QObject *object)
{
    // Qt offers this factory objects of other kinds too. The widget check makes the cast valid,
    // and returning null leaves an unmarked object to Qt's other factories.
    if (object && object->isWidgetType() && object->property(decorativeProperty).toBool())
        return new DecorativeAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

// Fusion, with a checkbox that reads on the dark surfaces: a rounded box with a clear
// edge, filled with the accent and ticked when on. A checkbox that stands for a switch
// draws a small track with a knob instead.
class KivoStyle : public QProxyStyle
{
public:
    // The proxy takes ownership of the Fusion style made here and passes on to it whatever the
    // overrides below do not handle.
    KivoStyle() : QProxyStyle(QStyleFactory::create(u"Fusion"_s))
    {
        followFocusWithRings(this);
        new ScreenOrder(this);
    }

    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        // The indicator's size decides the rectangle drawSwitch later paints into, so both go by
        // the same flag. A wider track lengthens the knob's travel, a taller one enlarges the
        // knob.
        if (looksLikeSwitch(widget)) {
            if (metric == PM_IndicatorWidth)
                return 26;
            if (metric == PM_IndicatorHeight)
                return 15;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returned) const override
    {
        // A menu taller than the screen scrolls rather than spreading into columns past its edge.
        if (hint == SH_Menu_Scrollable)
            return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect) {
            drawFocusRing(option, painter, widget);
            return;
        }
        // Elements other than the checkbox indicator go to Fusion unchanged. This test has to
        // precede the switch test, or a switch widget would have its other primitives drawn as
        // tracks.
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        if (looksLikeSwitch(widget)) {
            drawSwitch(option, painter);
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // The opacity covers edge, fill and tick alike, and lasts until the restore at the end, so
        // it does not leak into what the caller paints next.
        if (!(option->state & State_Enabled))
            painter->setOpacity(0.45);
        // Half a pixel in on each side centres the 1-pixel pen on whole pixels: a 16-pixel
        // rectangle gives a box from 0.5 to 15.5, whose left edge covers 0 to 1 and stays sharp.
        const QRectF box = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool on = option->state & State_On;
        painter->setPen(on ? QPen(Qt::NoPen) : QPen(Kivo::textTertiary, 1));
        painter->setBrush(on ? Kivo::accent : Kivo::canvas);
        painter->drawRoundedRect(box, 3.5, 3.5);
        if (on) {
            QPainterPath tick;
            // The tick is placed in fractions of the box, so it scales with the indicator. In a 15
            // by 15 box it runs from (3.6, 7.8) down to (6.45, 10.5) and up to (11.4, 4.8).
            tick.moveTo(box.left() + box.width() * 0.24, box.top() + box.height() * 0.52);
            tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.70);
            tick.lineTo(box.left() + box.width() * 0.76, box.top() + box.height() * 0.32);
            painter->setPen(QPen(Kivo::onAccent, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter->setBrush(Qt::NoBrush);
            painter->drawPath(tick);
        }
        painter->restore();
    }

    // Fusion keeps a scroll bar's pictures under its palette's identity, new for every
    // scroll bar made: with one identity per set of colours, the screens built again on
    // every switch find them instead of adding more for as long as the program runs.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                            const QWidget *widget) const override
    {
        // The cast gives null for controls such as spin boxes and combo boxes, which are passed on
        // as they are. Scroll bars share their option type with sliders, so both take this branch.
        // The option is const, hence the copy, in which nothing but the palette differs.
        if (const auto *slider = qstyleoption_cast<const QStyleOptionSlider *>(option)) {
            QStyleOptionSlider shared = *slider;
            shared.palette = sharedPalette(slider->palette);
            QProxyStyle::drawComplexControl(control, &shared, painter, widget);
            return;
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    static void drawSwitch(const QStyleOption *option, QPainter *painter)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (!(option->state & State_Enabled))
            painter->setOpacity(0.45);
        const bool on = option->state & State_On;
        // For the 26 by 15 indicator the track is 25 by 14 with its corner at (0.5, 0.5), and a
        // radius of 7 makes the ends full half circles.
        const QRectF track = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        const qreal radius = track.height() / 2;
        painter->setPen(on ? QPen(Qt::NoPen) : QPen(Kivo::hairlineStrong, 1));
        painter->setBrush(on ? Kivo::accent : Kivo::surface2);
        painter->drawRoundedRect(track, radius, radius);
        // The knob keeps 1.5 clear on each side, so it is 14 - 3 = 11 across. Its left edge sits
        // at 0.5 + 1.5 = 2 when off and at 25.5 - 1.5 - 11 = 13 when on.
        const qreal knob = track.height() - 3;
        const qreal x = on ? track.right() - 1.5 - knob : track.left() + 1.5;
        painter->setPen(Qt::NoPen);
        painter->setBrush(on ? Kivo::onAccent : Kivo::textSecondary);
        painter->drawEllipse(QRectF(x, track.top() + 1.5, knob, knob));
        painter->restore();
    }
};

// Writes four rules for each kit style: the resting look, the pressed fill, the disabled text and
// the padding. The first three match any widget type carrying the name, the padding just push
// buttons.
QString buttonRules()
{
    QString sheet;
    for (const ButtonStyle style : ButtonLooks::all) {
        const ButtonLook look = ButtonLooks::of(style);
        const QString selector = u"*[kivoButton=\"%1\"]"_s.arg(QLatin1String(ButtonLooks::name(style)));
        QString border;
        switch (look.border) {
        case ButtonLook::Border::none: border = u"none"_s; break;
        // A transparent edge still takes its pixel, so such a button measures the same as one with
        // a hairline.
        case ButtonLook::Border::clear: border = u"1px solid transparent"_s; break;
        case ButtonLook::Border::hairline: border = u"1px solid "_s + css(ColorToken::hairline); break;
        }
        // The four strings are filled in one pass, then the radius takes the remaining %5.
        sheet += u"%1 { color: %2; background-color: %3; border: %4; border-radius: %5px; }\n"_s
                     .arg(selector, css(look.text), css(look.fill), border)
                     .arg(ButtonLooks::cornerRadius);
        // The pseudo-state makes this rule more specific than the resting one, so its fill wins
        // while the button is held down.
        sheet +=
            u"%1:pressed { background-color: %2; }\n"_s.arg(selector, css(look.pressedFill, look.pressedFillOpacity));
        // Disabled buttons keep their look; the inline styles fade as a whole instead.
        sheet += u"%1:disabled { color: %2; }\n"_s.arg(selector, css(look.text));
        sheet +=
            u"QPushButton[kivoButton=\"%1\"] { padding: %2px %3px; }\n"_s.arg(QLatin1String(ButtonLooks::name(style)))
                .arg(look.paddingY)
                .arg(look.paddingX);
    }
    // The value setPlainButton writes. It sets no text colour, leaving that to a kivoColor rule or
    // the palette.
    sheet += u"*[kivoButton=\"plain\"] { background: transparent; border: none; padding: 0px; }\n"_s;
    return sheet;
}

} // namespace

QPalette themePalette()
{
    QPalette palette;
    // Writes the colour into all groups, active, inactive and disabled alike, so a window does not
    // change its colours when it loses focus.
    const auto set = [&palette](QPalette::ColorRole role, const QColor &color) {
        palette.setColor(QPalette::All, role, color);
    };
    set(QPalette::Window, Kivo::canvas);
    set(QPalette::WindowText, Kivo::textPrimary);
    set(QPalette::Base, Kivo::canvas);
    set(QPalette::AlternateBase, Kivo::surface1);
    set(QPalette::Text, Kivo::textPrimary);
    set(QPalette::PlaceholderText, Kivo::textTertiary);
    set(QPalette::Button, Kivo::surface1);
    set(QPalette::ButtonText, Kivo::textPrimary);
    set(QPalette::BrightText, Kivo::textPrimary);
    set(QPalette::ToolTipBase, Kivo::surface2);
    set(QPalette::ToolTipText, Kivo::textPrimary);
    set(QPalette::Highlight, Kivo::accent);
    set(QPalette::HighlightedText, Kivo::onAccent);
    set(QPalette::Link, Kivo::accent);
    set(QPalette::LinkVisited, Kivo::accent);
    set(QPalette::Light, over(ColorToken::surface2, ColorToken::hairlineStrong));
    set(QPalette::Midlight, Kivo::surface2);
    set(QPalette::Mid, over(ColorToken::canvas, ColorToken::hairlineStrong));
    set(QPalette::Dark, Kivo::sidebar);
    set(QPalette::Shadow, QColor(0, 0, 0));
    // Must follow the calls above, since each of them also fills the disabled group and would
    // overwrite these dimmed colours.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, Kivo::textTertiary);
    return palette;
}

QString themeStyleSheet()
{
    QString sheet;
    sheet += u"QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 3px 6px; }\n"_s.arg(
        css(ColorToken::textPrimary), css(ColorToken::surface2), css(ColorToken::hairlineStrong));

    // Fusion draws a menu's separators a shade darker than the menu, which on the dark
    // canvas is no line at all.
    sheet +=
        u"QMenu::separator { height: 1px; background: %1; margin: 4px 8px; }\n"_s.arg(css(ColorToken::hairlineStrong));

    sheet += buttonRules();

    // Surfaces after the buttons, so that a plain button can sit on one.
    const auto surface = [&sheet](Theme::Surface which, const QString &rules) {
        // The rules arrive with their own placeholders already filled, and this step adds the
        // selector around them.
        sheet += u"*[kivoSurface=\"%1\"] { %2 }\n"_s.arg(QLatin1String(surfaceName(which)), rules);
    };
    surface(Theme::Surface::canvas, u"background-color: %1;"_s.arg(css(ColorToken::canvas)));
    surface(Theme::Surface::sidebar, u"background-color: %1;"_s.arg(css(ColorToken::sidebar)));
    surface(Theme::Surface::box,
            u"background-color: %1; border: none; border-radius: 12px;"_s.arg(css(ColorToken::surface1)));
    surface(Theme::Surface::tile,
            u"background-color: %1; border: none; border-radius: 8px;"_s.arg(css(ColorToken::surface1)));
    surface(Theme::Surface::field, u"background-color: %1; border: 1px solid %2; border-radius: 6px;"_s.arg(
                                       css(ColorToken::canvas), css(ColorToken::hairline)));
    surface(Theme::Surface::strongField, u"background-color: %1; border: 1px solid %2; border-radius: 6px;"_s.arg(
                                             css(ColorToken::canvas), css(ColorToken::hairlineStrong)));
    surface(Theme::Surface::headerBar,
            u"background: transparent; border: none; border-bottom: 1px solid %1;"_s.arg(css(ColorToken::hairline)));
    surface(Theme::Surface::rangeFrame,
            u"background: transparent; border: 1px solid %1; border-radius: 6px;"_s.arg(css(ColorToken::hairline)));
    surface(Theme::Surface::chipRow, u"background-color: %1; border: 1px solid %2; border-radius: 6px;"_s.arg(
                                         css(ColorToken::canvas), css(ColorToken::hairline)));
    surface(Theme::Surface::outline, u"background: transparent; border: 1px solid %1; border-radius: 8px;"_s.arg(
                                         css(ColorToken::hairlineStrong)));
    // The amount field's text sits 8 from its sides: the line edit adds 2 of its own.
    sheet += u"QLineEdit[kivoSurface=\"strongField\"] { padding: 4px 6px; }\n"_s;
    // No Surface enumerator has this name, so setSurface cannot apply it; a line edit needs the
    // property set directly.
    sheet += u"QLineEdit[kivoSurface=\"bare\"] { background: transparent; border: none; padding: 0px; }\n"_s;

    // Range picker segments touch inside their frame; the chosen one is raised.
    sheet += u"QPushButton[kivoSegment=\"range\"] { color: %1; background: transparent; border: none; "
             "border-radius: 0px; padding: 4px 10px; }\n"_s.arg(css(ColorToken::textSecondary));
    // The second attribute makes this rule outrank the resting segment above. Because the choice
    // is a property, changing it on a shown button needs a repolish.
    sheet += u"QPushButton[kivoSegment=\"range\"][kivoChosen=\"true\"] { color: %1; background-color: %2; }\n"_s.arg(
        css(ColorToken::textPrimary), css(ColorToken::surface2));
    // The outer segments are rounded by 5 to fit inside the range frame, whose corner of 6 less
    // its 1-pixel edge leaves 5.
    sheet += u"QPushButton[kivoSegment=\"range\"][kivoEdge=\"first\"] { border-top-left-radius: 5px; "
             "border-bottom-left-radius: 5px; }\n"
             "QPushButton[kivoSegment=\"range\"][kivoEdge=\"last\"] { border-top-right-radius: 5px; "
             "border-bottom-right-radius: 5px; }\n"_s;
    // Segmented picker chips stand apart on the dark row.
    sheet += u"QPushButton[kivoSegment=\"chip\"] { color: %1; background: transparent; border: none; "
             "border-radius: 5px; padding: 4px 10px; }\n"_s.arg(css(ColorToken::textSecondary));
    // Chips go by the button's own checked state, which the style sheet follows without a
    // repolish.
    sheet += u"QPushButton[kivoSegment=\"chip\"]:checked { color: %1; background-color: %2; }\n"_s.arg(
        css(ColorToken::textPrimary), css(ColorToken::surface2));

    // Text colours come last so that they win over the containers' defaults above.
    for (const ColorToken token : DesignToken::colors) {
        // Coming last decides between rules of equal specificity. A rule that also names a type or
        // a state still wins: a segment's text colour, or a kit button's disabled one, is not
        // changed by kivoColor.
        sheet += u"*[kivoColor=\"%1\"] { color: %2; }\n"_s.arg(QLatin1String(DesignToken::name(token)), css(token));
    }
    return sheet;
}

void applyTheme(QApplication &app)
{
    // Web views and the window draw in software. A Qt Quick surface in the window (which a
    // web view is) otherwise makes the whole window an OpenGL one, composed on every
    // repaint; where the GL is itself software (a virtual machine, a remote desktop) that
    // took most of the machine while a section redrew, and brought a shader compiler into
    // memory, for pages that draw as well without it. Set before any web view or page.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // The application takes ownership of the style. The sheet set below wraps it, so KivoStyle
    // still draws what the sheet has no rule for.
    app.setStyle(new KivoStyle);
    app.setPalette(themePalette());
    app.setFont(Kivo::Fonts::body());
    app.setStyleSheet(themeStyleSheet());
}

namespace Theme {

void setTextColor(QWidget *widget, ColorToken color)
{
    setStyleProperty(widget, textColorProperty, QString::fromLatin1(DesignToken::name(color)));
}

void setTextDefaults(QWidget *root, FontToken font, ColorToken color)
{
    // The search goes through all levels but does not include the root itself, so a root that is a
    // label is added by hand. Labels created after this call are not reached.
    QList<QLabel *> labels = root->findChildren<QLabel *>();
    if (auto *self = qobject_cast<QLabel *>(root))
        labels.prepend(self);
    for (QLabel *label : labels) {
        // Setting the font here also sets this attribute, and the colour leaves its property
        // behind, so a second call passes over the same labels. The first defaults given win: an
        // inner container must get its own before the outer one does.
        if (!label->testAttribute(Qt::WA_SetFont))
            label->setFont(Kivo::Fonts::font(font));
        if (!label->property(textColorProperty).isValid())
            setTextColor(label, color);
    }
}

void setSurface(QWidget *widget, Surface surface)
{
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    widget->setAttribute(Qt::WA_StyledBackground);
    setStyleProperty(widget, surfaceProperty, QString::fromLatin1(surfaceName(surface)));
}

void setButtonStyle(QAbstractButton *button, ButtonStyle style)
{
    const ButtonLook look = ButtonLooks::of(style);
    // Set directly instead of through setStyleProperty, so that the style is asked once, at the
    // end, after font and size policy are in place too.
    button->setProperty(buttonProperty, QLatin1String(ButtonLooks::name(style)));
    button->setFont(Kivo::Fonts::font(look.font));
    button->setSizePolicy(look.stretches ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
    // A button may be given a style more than once. An earlier fade is reused with the new
    // opacity, so filters and effects do not pile up.
    auto *fade = button->findChild<DisabledOpacity *>(u"kivoDisabledOpacity"_s, Qt::FindDirectChildrenOnly);
    if (look.disabledOpacity < 1) {
        if (fade)
            fade->setOpacity(look.disabledOpacity);
        else
            new DisabledOpacity(button, look.disabledOpacity);
    } else if (fade) {
        // The helper goes first, which also removes its event filter, so nothing is left holding a
        // pointer to the effect the next line deletes.
        delete fade;
        button->setGraphicsEffect(nullptr);
    }
    repolish(button);
}

std::optional<ButtonStyle> buttonStyle(const QAbstractButton *button)
{
    // The property is the record of the choice; this works back from the stored name to the style,
    // and a value that matches none gives nullopt.
    const QString look = button->property(buttonProperty).toString();
    for (const ButtonStyle style : ButtonLooks::all) {
        if (look == QLatin1String(ButtonLooks::name(style)))
            return style;
    }
    return std::nullopt;
}

void setPlainButton(QAbstractButton *button)
{
    // Replaces a name stored by setButtonStyle, since both use one property. Font and size policy
    // stay as they were.
    setStyleProperty(button, buttonProperty, u"plain"_s);
}

QLabel *label(const QString &text, FontToken font, ColorToken color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Set before the text, so the label does not examine it for markup. The font and colour given
    // below also make setTextDefaults leave this label alone.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(Kivo::Fonts::font(font));
    setTextColor(label, color);
    return label;
}

QLabel *wrappedLabel(const QString &text, FontToken font, ColorToken color, QWidget *parent)
{
    QLabel *wrapped = label(text, font, color, parent);
    wrapped->setWordWrap(true);
    return wrapped;
}

void setPresent(QWidget *widget, bool present)
{
    // Hiding is the same with or without a parent, and marks the widget so that showing its parent
    // does not bring it out. A widget without a parent counts as a window, and making it visible
    // would open it, so that case just clears the mark.
    if (!present) {
        widget->setVisible(false);
    } else if (widget->isWindow()) {
        // Not explicitly hidden any more: it appears with the parent it will be put in.
        widget->setAttribute(Qt::WA_WState_ExplicitShowHide, false);
    } else {
        widget->setVisible(true);
    }
}

// Text that Qt would take for rich text is escaped into rich text that displays the original
// characters; normal white space still lets it wrap. Other text is passed on unchanged.
void setPlainToolTip(QWidget *widget, const QString &text)
{
    // A tooltip that looks like markup would be drawn as markup; this one never is.
    widget->setToolTip(Qt::mightBeRichText(text) ? Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal) : text);
}

void hideFromAccessibility(QWidget *widget, bool hidden)
{
    // The static initialiser runs on the first call only, so the factory is installed once however
    // many widgets are marked.
    static const bool installed = [] {
        QAccessible::installFactory(decorativeFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // An invalid variant removes the dynamic property altogether, after which decorativeFactory no
    // longer claims the widget.
    widget->setProperty(decorativeProperty, hidden ? QVariant(true) : QVariant());
}

void setSwitchLook(QAbstractButton *toggle)
{
    // KivoStyle reads the flag at each size query and paint, so the one property changes both the
    // indicator's size and its drawing.
    setStyleProperty(toggle, switchProperty, true);
}

void setElidesOnPurpose(QWidget *label)
{
    // A bare marker: no rule in the sheet selects on it, so it is set without a repolish and
    // changes neither the text nor how it is drawn.
    label->setProperty(elidesProperty, true);
}

} // namespace Theme

} // namespace kivo
