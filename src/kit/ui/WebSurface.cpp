#include "kit/ui/WebSurface.h"

#include <QChildEvent>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtQuickWidgets/QQuickWidget>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

// A page's view. Tab into a page first reaches the engine's inner widget, which a screen
// reader speaks before the page's document: it is named after the page, as the document
// is, and so is each inner widget the engine makes anew.
class PageView : public QWebEngineView
{
public:
    explicit PageView(QWebEnginePage *page)
    {
        setPage(page);
        connect(page, &QWebEnginePage::titleChanged, this, &PageView::rename);
        connect(page, &QWebEnginePage::urlChanged, this, &PageView::rename);
        rename();
    }

protected:
    void childEvent(QChildEvent *event) override
    {
        QWebEngineView::childEvent(event);
        // Named once made whole: a widget being constructed is no widget of its kind yet.
        if (event->polished() && event->child()->isWidgetType())
            static_cast<QWidget *>(event->child())->setAccessibleName(name());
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
