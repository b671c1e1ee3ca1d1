#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>

class QVBoxLayout;
class QWebEngineView;

namespace kivo {

// Shows a web page that lives elsewhere (the account's page, a tab's browser) in the
// window. The page is only lent: the surface puts the page's view in itself and takes it
// out again when it gets another page, is released or is destroyed, so the page keeps its
// document, history and session and never ends with the widget that showed it. A page has
// one view for its whole life, made the first time it is shown and deleted with the page:
// bound to a second view, the engine left the accessibility tree of the first behind, and
// a screen reader reading the page then read freed memory.
class WebSurface : public QWidget
{
    Q_OBJECT

public:
    explicit WebSurface(QWebEnginePage *page = nullptr, QWidget *parent = nullptr);
    ~WebSurface() override;

    QWebEnginePage *page() const { return m_page; }
    void setPage(QWebEnginePage *page);
    // Gives the page back now; the surface then shows nothing.
    void release() { setPage(nullptr); }

    // The view showing the page, none without a page.
    QWebEngineView *view() const;
    // The page's one view, made now when it has none.
    static QWebEngineView *viewOf(QWebEnginePage *page);

    // Makes a window ready to show web surfaces; called before its native window exists.
    // A web view draws through the accelerated path where there is one, and the first
    // one placed in a window drawn without it makes Qt re-create the window's native
    // window: a flicker, and a focus change taken for the application becoming active.
    static void prepareWindow(QWidget *window);

private:
    void unbind();

    QVBoxLayout *m_layout;
    QPointer<QWebEnginePage> m_page;
    QPointer<QWebEngineView> m_view;
};

} // namespace kivo
