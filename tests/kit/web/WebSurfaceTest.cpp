#include "kit/ui/WebSurface.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using kivo::test::waitUntil;

namespace {

class WebSurfaceTest : public ::testing::Test
{
protected:
    ~WebSurfaceTest() override
    {
        delete page; // pages before their profile
        delete profile;
    }

    // Loads a document of its own and waits for it.
    void show(const QString &text)
    {
        bool loaded = false;
        const auto connection = QObject::connect(page, &QWebEnginePage::loadFinished, [&loaded] { loaded = true; });
        page->setHtml(u"<p id=\"text\">%1</p>"_s.arg(text), QUrl(u"https://example.test/"_s));
        ASSERT_TRUE(waitUntil([&loaded] { return loaded; }));
        QObject::disconnect(connection);
    }

    QString pageText()
    {
        auto answer = std::make_shared<std::optional<QString>>();
        page->runJavaScript(u"document.getElementById('text').textContent"_s,
                            [answer](const QVariant &value) { *answer = value.toString(); });
        waitUntil([&answer] { return answer->has_value(); });
        return answer->value_or(u"(no answer)"_s);
    }

    QWebEngineProfile *profile = new QWebEngineProfile; // off the record
    QObject owner;
    QPointer<QWebEnginePage> page = new QWebEnginePage(profile, &owner);
};

TEST_F(WebSurfaceTest, LendsThePageInItsOneViewAndTakesTheViewOutWhenItGoes)
{
    show(u"first"_s);
    auto surface = std::make_unique<WebSurface>(page);
    const QPointer<QWebEngineView> view = surface->view();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(QWebEngineView::forPage(page), view);
    EXPECT_EQ(view->parentWidget(), surface.get());
    surface->show();

    surface.reset();
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(page->parent(), &owner);
    // The view stays the page's, out of every window.
    ASSERT_FALSE(view.isNull());
    EXPECT_EQ(view->parentWidget(), nullptr);
    EXPECT_FALSE(view->isVisible());
    // The page works on without a surface: it keeps its document and loads new ones.
    EXPECT_EQ(pageText(), u"first"_s);
    show(u"second"_s);
    EXPECT_EQ(pageText(), u"second"_s);

    // A new surface shows the same page with its history, in the same view: a page bound to
    // a second view leaves the engine's accessibility tree of the first one behind.
    WebSurface again(page);
    again.show();
    EXPECT_EQ(again.view(), view);
    EXPECT_EQ(QWebEngineView::forPage(page), view);
    EXPECT_EQ(pageText(), u"second"_s);
    EXPECT_TRUE(page->history()->canGoBack());
}

TEST_F(WebSurfaceTest, ReleasingGivesThePageBackAtOnce)
{
    show(u"kept"_s);
    WebSurface surface(page);
    const QPointer<QWebEngineView> view = surface.view();
    surface.release();
    EXPECT_EQ(surface.page(), nullptr);
    EXPECT_EQ(surface.view(), nullptr);
    EXPECT_TRUE(surface.findChildren<QWebEngineView *>().isEmpty());
    EXPECT_EQ(QWebEngineView::forPage(page), view);
    EXPECT_EQ(pageText(), u"kept"_s);
}

TEST_F(WebSurfaceTest, ASurfaceThatLostItsPageToAnotherLeavesItThere)
{
    show(u"moved"_s);
    auto first = std::make_unique<WebSurface>(page);
    WebSurface second(page);
    EXPECT_EQ(QWebEngineView::forPage(page), second.view());
    EXPECT_EQ(second.view()->parentWidget(), &second);

    first->release();
    first.reset();
    ASSERT_NE(second.view(), nullptr);
    EXPECT_EQ(second.view()->parentWidget(), &second);
    EXPECT_EQ(QWebEngineView::forPage(page), second.view());
    EXPECT_EQ(pageText(), u"moved"_s);
}

TEST_F(WebSurfaceTest, APageThatEndsWhileShownLeavesAnEmptySurface)
{
    show(u"gone"_s);
    WebSurface surface(page);
    surface.show();
    delete page;
    EXPECT_EQ(surface.page(), nullptr);
    // The page's view ended with it.
    EXPECT_EQ(surface.view(), nullptr);

    // It can show another page afterwards.
    page = new QWebEnginePage(profile, &owner);
    show(u"next"_s);
    surface.setPage(page);
    EXPECT_EQ(QWebEngineView::forPage(page), surface.view());
    EXPECT_EQ(pageText(), u"next"_s);
}

} // namespace
