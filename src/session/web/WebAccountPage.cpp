#include "session/web/WebAccountPage.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "session/NativeSessionError.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

namespace kivo {

namespace {

const QString repliesName = QStringLiteral("kivoFetch");
// Where the application world keeps the channel's reply object once it is connected.
const QString repliesGlobal = QStringLiteral("window.__kivoFetchReplies");
// net::ERR_ABORTED: a load stopped or replaced by a newer one.
constexpr int abortedCode = -3;

// The page's own scripts can neither open windows nor show dialogs, and only the
// schemes a browser shows itself may load: nothing is handed to other programs. What
// the page writes to its console stays out of our log: it may hold answers or tokens.
class HiddenPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        static const QStringList shown{QStringLiteral("https"), QStringLiteral("http"), QStringLiteral("about"),
                                       QStringLiteral("data"), QStringLiteral("blob")};
        return shown.contains(url.scheme());
    }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

QString literal(const QJsonValue &value)
{
    // A JSON text is a JavaScript literal; the array only carries it through the writer.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

std::optional<QString> callSource(int id, const QString &body, const QJsonObject &arguments)
{
    static const QRegularExpression identifier(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    QStringList names;
    QStringList values;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (!identifier.match(it.key()).hasMatch())
            return std::nullopt;
        names.append(it.key());
        values.append(literal(it.value()));
    }
    const QString settle = QStringLiteral("(method, value) => ") + repliesGlobal
                           + QStringLiteral(".then((replies) => replies[method](") + QString::number(id)
                           + QStringLiteral(", value))");
    return QStringLiteral("(function () {\n"
                          "  const settle = ")
           + settle
           + QStringLiteral(";\n"
                            "  (async function (")
           + names.join(QStringLiteral(", ")) + QStringLiteral(") {\n") + body + QStringLiteral("\n  })(")
           + values.join(QStringLiteral(", "))
           + QStringLiteral(").then(\n"
                            "    (result) => settle(\"resolve\", result === undefined ? null : result),\n"
                            "    (error) => settle(\"reject\", String(error && error.message ? error.message : error)));\n"
                            "  return true;\n"
                            "})();");
}

QString channelSetup()
{
    QFile library(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!library.open(QIODevice::ReadOnly))
        qFatal("Kivo Ads: the web channel's script is missing");
    return QString::fromUtf8(library.readAll())
           + QStringLiteral("\n") + repliesGlobal
           + QStringLiteral(" = new Promise((resolve) => {\n"
                            "  new QWebChannel(qt.webChannelTransport, (channel) => resolve(channel.objects.")
           + repliesName + QStringLiteral("));\n});\n");
}

} // namespace

// What the scripts call through the channel. Only the application world has it.
class ScriptReplies : public QObject
{
    Q_OBJECT

public:
    explicit ScriptReplies(WebAccountPage *page) : QObject(page), m_page(page) {}

    Q_INVOKABLE void resolve(int id, const QJsonValue &result) { m_page->settle(id, result); }
    Q_INVOKABLE void reject(int id, const QString &message)
    {
        m_page->settle(id, std::make_exception_ptr(PageScriptError(
                               message.isEmpty() ? localizedText(QStringLiteral("The page could not run the request."))
                                                 : message)));
    }

private:
    WebAccountPage *m_page;
};

WebAccountPage::WebAccountPage(QWebEngineProfile *profile, QObject *parent)
    : AccountPage(parent)
    , m_page(new HiddenPage(profile, this))
    , m_channel(new QWebChannel(this))
    , m_replies(new ScriptReplies(this))
{
    // Every answer of the backend crosses this page's channel.
    muteWebChannelLogging();
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);

    m_channel->registerObject(repliesName, m_replies);
    m_page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    QWebEngineScript setup;
    setup.setName(QStringLiteral("kivo-fetch-channel"));
    setup.setInjectionPoint(QWebEngineScript::DocumentCreation);
    setup.setWorldId(QWebEngineScript::ApplicationWorld);
    setup.setRunsOnSubFrames(false);
    setup.setSourceCode(channelSetup());
    m_page->scripts().insert(setup);

    m_loadLimit.setSingleShot(true);
    m_loadLimit.setInterval(loadLimit);
    connect(&m_loadLimit, &QTimer::timeout, this, &WebAccountPage::loadTookTooLong);

    connect(m_page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // The document the pending scripts run in is about to go.
            failPending(std::make_exception_ptr(NativeSessionError::notReady()));
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_loadLimit.stop();
            Q_EMIT loadFinished();
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // A stop that lands after a newer load began leaves that load's limit running.
            if (!m_page->isLoading())
                m_loadLimit.stop();
            Q_EMIT loadFailed(true, info.errorString());
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_loadLimit.stop();
            // The server's own document, whatever its status, is a loaded page; an error
            // page of the engine's is not.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && !info.isErrorPage()) {
                Q_EMIT loadFinished();
                return;
            }
            Q_EMIT loadFailed(info.errorCode() == abortedCode && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain,
                              info.errorString());
            return;
        }
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, &AccountPage::urlChanged);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_loadLimit.stop();
        failPending(std::make_exception_ptr(NativeSessionError::notReady()));
        Q_EMIT contentProcessEnded();
    });
    QWebEngineCookieStore *cookies = profile->cookieStore();
    connect(cookies, &QWebEngineCookieStore::cookieAdded, this, &AccountPage::cookiesChanged);
    connect(cookies, &QWebEngineCookieStore::cookieRemoved, this, &AccountPage::cookiesChanged);
}

WebAccountPage::~WebAccountPage()
{
    // Whatever the engine reports while it shuts the page down reaches no one.
    blockSignals(true);
    disconnect(m_page, nullptr, this, nullptr);
    // Waiters resume after this page and whoever owned it are gone, and find that out.
    auto pending = std::exchange(m_pending, {});
    for (auto &[id, call] : pending) {
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [result = call.result]() mutable {
                result.fail(CancelledError());
            }, Qt::QueuedConnection);
    }
    // The page goes before the channel and the replies it was given.
    delete m_page;
}

void WebAccountPage::load(const QUrl &address)
{
    m_loadLimit.start();
    m_page->load(address);
}

void WebAccountPage::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl WebAccountPage::url() const
{
    return m_page->url();
}

bool WebAccountPage::isLoading() const
{
    return m_page->isLoading();
}

void WebAccountPage::loadTookTooLong()
{
    if (!m_page->isLoading())
        return;
    m_page->triggerAction(QWebEnginePage::Stop);
    Q_EMIT loadFailed(false, URLError(URLError::Code::timedOut).description());
}

QCoro::Task<QJsonValue> WebAccountPage::runScript(QString body, QJsonObject arguments, std::chrono::milliseconds limit)
{
    // Nothing of this page is touched once the answer is awaited: it may be gone by then.
    const OneShot<QJsonValue> result = startScript(body, arguments, limit);
    co_return co_await result;
}

OneShot<QJsonValue> WebAccountPage::startScript(const QString &body, const QJsonObject &arguments,
                                                std::chrono::milliseconds limit)
{
    OneShot<QJsonValue> result;
    const int id = ++m_lastId;
    const auto source = callSource(id, body, arguments);
    if (!source) {
        result.fail(PageScriptError(localizedText(QStringLiteral("The page could not run the request."))));
        return result;
    }

    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, id] { settle(id, std::make_exception_ptr(URLError(URLError::Code::timedOut))); });
    timer->start(limit);
    m_pending.emplace(id, Pending{result, timer});

    // The call's own value only says whether it started: the answer comes through the
    // channel. A script that could not even start never answers there.
    m_page->runJavaScript(*source, QWebEngineScript::ApplicationWorld, [self = QPointer(this), id](const QVariant &started) {
        if (self && !started.toBool())
            self->settle(id, std::make_exception_ptr(
                                 PageScriptError(localizedText(QStringLiteral("The page could not run the request.")))));
    });
    return result;
}

void WebAccountPage::settle(int id, const QJsonValue &result)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    Pending call = found->second;
    m_pending.erase(found);
    call.limit->deleteLater();
    call.result.resolve(result);
}

void WebAccountPage::settle(int id, std::exception_ptr error)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    Pending call = found->second;
    m_pending.erase(found);
    call.limit->deleteLater();
    call.result.reject(std::move(error));
}

void WebAccountPage::failPending(std::exception_ptr error)
{
    const auto pending = std::exchange(m_pending, {});
    for (const auto &[id, call] : pending) {
        call.limit->deleteLater();
        OneShot<QJsonValue> result = call.result;
        result.reject(error);
    }
}

} // namespace kivo

#include "WebAccountPage.moc"
