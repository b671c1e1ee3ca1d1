#pragma once

#include <QPointer>
#include <QWebEnginePage>
#include <QWidget>

class QVBoxLayout;
class QWebEngineView;

namespace kivo {

// Shows a web page that lives elsewhere (the account's page, a tab's browser) in the
// window. The page is only lent: the surface gives it a view of its own and takes the
// view away again when it gets another page, is released or is destroyed, so the page
// keeps its document, history and session and never ends with the widget that showed it.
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
    QWebEngineView *view() const { return m_view; }

    // Makes a window ready to show web surfaces; called before its native window exists.
    // A web view draws through the accelerated path where there is one, and the first
    // one placed in a window drawn without it makes Qt re-create the window's native
    // window: a flicker, and a focus change taken for the application becoming active.
    static void prepareWindow(QWidget *window);

private:
    void unbind();

    QVBoxLayout *m_layout;
    QPointer<QWebEnginePage> m_page;
    QWebEngineView *m_view = nullptr;
};

} // namespace kivo
