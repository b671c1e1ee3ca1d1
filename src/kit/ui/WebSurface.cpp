#include "kit/ui/WebSurface.h"

#include <QAccessible>
#include <QApplication>
#include <QChildEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtQuickWidgets/QQuickWidget>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// How often a shown page is asked whether it has the focus while a screen reader runs.
constexpr int focusAskMs = 200;

// A page's view. Tab into a page first reaches the engine's inner widget, which a screen
// reader speaks before the page's document: it is named after the page, as the document
// is, and so is each inner widget the engine makes anew.
//
// A screen reader moves the focus within a page through the page's own accessible objects
// (its browse mode, a press on a page's button): the engine focuses the element and the
// page, but Qt's keyboard focus stays with the widget that had it, so the keys typed next go
// there. Nothing tells the view, so while a screen reader runs a shown page without the
// keyboard is asked whether it has the focus, and given the keyboard when it does. A page's
// own script focusing an element leaves the page unfocused: a page that puts the focus in a
// field as it loads takes no keys from where the user is.
class PageView : public QWebEngineView
{
public:
    explicit PageView(QWebEnginePage *page)
    {
        setPage(page);
        connect(page, &QWebEnginePage::titleChanged, this, &PageView::rename);
        connect(page, &QWebEnginePage::urlChanged, this, &PageView::rename);
        rename();
        m_focusAsk.setInterval(focusAskMs);
        connect(&m_focusAsk, &QTimer::timeout, this, &PageView::askForFocus);
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old) {
            if (old && (old == this || isAncestorOf(old)))
                ++m_keyboardLosses;
        });
    }

    // Asks while a screen reader runs and the page shows.
    void followReader()
    {
        if (QAccessible::isActive() && isVisible())
            m_focusAsk.start();
        else
            m_focusAsk.stop();
    }

protected:
    void childEvent(QChildEvent *event) override
    {
        QWebEngineView::childEvent(event);
        // Named once made whole: a widget being constructed is no widget of its kind yet.
        if (event->polished() && event->child()->isWidgetType())
            static_cast<QWidget *>(event->child())->setAccessibleName(name());
    }

    void showEvent(QShowEvent *event) override
    {
        QWebEngineView::showEvent(event);
        followReader();
    }

    void hideEvent(QHideEvent *event) override
    {
        m_focusAsk.stop();
        QWebEngineView::hideEvent(event);
    }

private:
    // The page's title; its address while it has none.
    QString name() const
    {
        const QString title = page()->title();
        return title.isEmpty() ? page()->url().toDisplayString() : title;
    }

    void rename()
    {
        const QString named = name();
        for (QObject *child : children()) {
            // The engine hangs objects of its own that are no widgets here.
            if (child->isWidgetType())
                static_cast<QWidget *>(child)->setAccessibleName(named);
        }
    }

    // Where the user sees the page and types, yet the keys go elsewhere; an open popup (a
    // menu, a page's own list) keeps them.
    bool keysGoElsewhere() const
    {
        return isVisible() && isActiveWindow() && !hasFocus() && !QApplication::activePopupWidget();
    }

    void askForFocus()
    {
        if (!QAccessible::isActive()) {
            m_focusAsk.stop();
            return;
        }
        if (!keysGoElsewhere())
            return;
        // An answer asked before the keyboard last left the view tells of a focus the page
        // has lost since.
        const int losses = m_keyboardLosses;
        page()->runJavaScript(u"document.hasFocus()"_s, QWebEngineScript::ApplicationWorld,
                              [self = QPointer<PageView>(this), losses](const QVariant &focused) {
                                  if (self && focused.toBool() && losses == self->m_keyboardLosses
                                      && self->keysGoElsewhere())
                                      self->setFocus(Qt::OtherFocusReason);
                              });
    }

    QTimer m_focusAsk;
    int m_keyboardLosses = 0;
};

// A screen reader that starts while pages show.
class ReaderStart : public QAccessible::ActivationObserver
{
public:
    void accessibilityActiveChanged(bool) override
    {
        for (QWidget *widget : QApplication::allWidgets()) {
            if (auto *view = dynamic_cast<PageView *>(widget))
                view->followReader();
        }
    }
};

} // namespace

WebSurface::WebSurface(QWebEnginePage *page, QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setPage(page);
}

WebSurface::~WebSurface()
{
    unbind();
}

void WebSurface::prepareWindow(QWidget *window)
{
    // A hidden widget of the kind a web view draws with: the window picks its surface
    // from it when it is created, exactly as a web view would make it, accelerated or
    // not, and keeps that surface once web views come and go.
    auto *kind = new QQuickWidget(window);
    kind->setObjectName(u"webReady"_s);
    kind->hide();
}

QWebEngineView *WebSurface::view() const
{
    return m_view;
}

QWebEngineView *WebSurface::viewOf(QWebEnginePage *page)
{
    if (QWebEngineView *view = QWebEngineView::forPage(page))
        return view;
    // Kept for the process's whole life: the toolkit may tell it of the bridge to the end.
    static const auto *readerStart = [] {
        auto *observer = new ReaderStart;
        QAccessible::installActivationObserver(observer);
        return observer;
    }();
    Q_UNUSED(readerStart);
    auto *view = new PageView(page);
    // The page unbinds its view as it ends; the view goes with it.
    QObject::connect(page, &QObject::destroyed, view, [view] { delete view; });
    return view;
}

void WebSurface::setPage(QWebEnginePage *page)
{
    if (page == m_page && (!page || (m_view && m_view->parentWidget() == this)))
        return;
    unbind();
    m_page = page;
    if (!page)
        return;
    // Taken from the surface that showed the page until now, if one still does.
    m_view = viewOf(page);
    m_layout->addWidget(m_view);
    m_view->show();
    setFocusProxy(m_view);
}

void WebSurface::unbind()
{
    setFocusProxy(nullptr);
    // The view goes back to its page unparented, hidden, for the next surface; one that
    // another surface has taken meanwhile stays there.
    if (m_view && m_view->parentWidget() == this) {
        m_layout->removeWidget(m_view);
        m_view->hide();
        m_view->setParent(nullptr);
    }
    m_view = nullptr;
}

} // namespace kivo
