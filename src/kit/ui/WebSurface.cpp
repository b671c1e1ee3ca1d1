#include "kit/ui/WebSurface.h"

#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QtQuickWidgets/QQuickWidget>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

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

void WebSurface::setPage(QWebEnginePage *page)
{
    if (page == m_page && (!page || QWebEngineView::forPage(page) == m_view))
        return;
    unbind();
    m_page = page;
    if (!page)
        return;
    m_view = new QWebEngineView(this);
    m_view->setPage(page);
    m_layout->addWidget(m_view);
    setFocusProxy(m_view);
}

void WebSurface::unbind()
{
    if (!m_view)
        return;
    setFocusProxy(nullptr);
    // A view deletes only the pages it made itself; the page it was given goes back to its
    // owner unbound, ready for the next view or for work without one. (Asking the view for
    // its page would make it a page of its own once another view has taken this one.)
    if (m_page && QWebEngineView::forPage(m_page) == m_view)
        m_view->setPage(nullptr);
    delete m_view;
    m_view = nullptr;
}

} // namespace kivo
