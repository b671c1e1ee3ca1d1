#include "session/web/WebAccountPage.h"

#include "kit/LocalizedText.h"
#include "kit/Log.h"
#include "session/SessionError.h"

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

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

const QString repliesName = u"kivoFetch"_s;
// Where the application world keeps the channel's reply object once it is connected.
const QString repliesGlobal = u"window.__kivoFetchReplies"_s;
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
        static const QStringList shown{u"https"_s, u"http"_s, u"about"_s, u"data"_s, u"blob"_s};
        return shown.contains(url.scheme());
    }
    void javaScriptAlert(const QUrl &, const QString &) override {}
    bool javaScriptConfirm(const QUrl &, const QString &) override { return false; }
    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override { return false; }
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int, const QString &) override {}
};

// The argument names in the order their values are passed; none when a name is not a
// plain identifier, which could not stand in a function's parameter list.
std::optional<QStringList> parameterNames(const QJsonObject &arguments)
{
    static const QRegularExpression identifier(u"\\A[A-Za-z_][A-Za-z0-9_]*\\z"_s);
    QStringList names;
    for (auto it = arguments.begin(); it != arguments.end(); ++it) {
        if (!identifier.match(it.key()).hasMatch())
            return std::nullopt;
        names.append(it.key());
    }
    return names;
}

QString valuesLiteral(const QJsonObject &arguments)
{
    QJsonArray values;
    for (auto it = arguments.begin(); it != arguments.end(); ++it)
        values.append(it.value());
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// Calls a script already defined in this document. It answers only through the channel.
QString callSource(int id, int key, const QString &values)
{
    return u"window.__kivoCall(%1, %2, %3);"_s.arg(QString::number(id), QString::number(key), values);
}

// Defines the script in this document, then calls it; true once it has started. A body
// that does not compile fails the whole text, which the caller learns from its result.
QString defineAndCallSource(int id, int key, const QStringList &names, const QString &body, const QString &values)
{
    return u"(function () {\n"
           "  window.__kivoScripts.set(%1, async function (%2) {\n"_s.arg(QString::number(key), names.join(u", "_s))
           + body
           + u"\n  });\n"
             "  return window.__kivoCall(%1, %2, %3);\n"
             "})();"_s.arg(QString::number(id), QString::number(key), values);
}

QString channelSetup()
{
    QFile library(u":/qtwebchannel/qwebchannel.js"_s);
    if (!library.open(QIODevice::ReadOnly))
        qFatal("Kivo Ads: the web channel's script is missing");
    return QString::fromUtf8(library.readAll()) + u"\n"_s + repliesGlobal
           + u" = new Promise((resolve) => {\n"
             "  new QWebChannel(qt.webChannelTransport, (channel) => resolve(channel.objects."_s
           + repliesName
           + u"));\n});\n"
             // Each script is compiled once per document and called by its key.
             "window.__kivoScripts = new Map();\n"
             "window.__kivoCall = function (id, key, values) {\n"
             "  const settle = (method, value) => "_s
           + repliesGlobal
           + u".then((replies) => replies[method](id, value));\n"
             "  const script = window.__kivoScripts.get(key);\n"
             "  if (script === undefined) {\n"
             "    settle(\"undefinedScript\", null);\n"
             "    return true;\n"
             "  }\n"
             "  script(...values).then(\n"
             "    (result) => settle(\"resolve\", result === undefined ? null : result),\n"
             "    (error) => settle(\"reject\", String(error && error.message ? error.message : error)));\n"
             "  return true;\n"
             "};\n"_s;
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
                               message.isEmpty() ? localizedText(u"The page could not run the request."_s) : message)));
    }
    // The document had not the script yet (a new document we did not see begin).
    Q_INVOKABLE void undefinedScript(int id, const QJsonValue &) { m_page->redefine(id); }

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
    setup.setName(u"kivo-fetch-channel"_s);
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
            m_loadAsked = false;
            // The document the pending scripts run in is about to go, with its scripts.
            m_defined.clear();
            failPending(std::make_exception_ptr(SessionError::notReady()));
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_loadAsked = false;
            m_loadLimit.stop();
            Q_EMIT loadFinished();
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
            // A stop that lands after a newer load began leaves that load's limit running.
            if (!isLoading())
                m_loadLimit.stop();
            Q_EMIT loadFailed(true, info.errorString());
            return;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            // An aborted load may be the one a newer load replaced.
            if (info.errorCode() != abortedCode)
                m_loadAsked = false;
            m_loadLimit.stop();
            // The server's own document, whatever its status, is a loaded page; an error
            // page of the engine's is not.
            if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && !info.isErrorPage()) {
                Q_EMIT loadFinished();
                return;
            }
            Q_EMIT loadFailed(info.errorCode() == abortedCode
                                  && info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain,
                              info.errorString());
            return;
        }
    });
    connect(m_page, &QWebEnginePage::urlChanged, this, &AccountPage::urlChanged);
    connect(m_page, &QWebEnginePage::visibleChanged, this, &AccountPage::shownChanged);
    connect(m_page, &QWebEnginePage::renderProcessTerminated, this, [this] {
        m_loadAsked = false;
        m_defined.clear();
        m_loadLimit.stop();
        failPending(std::make_exception_ptr(SessionError::notReady()));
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
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [result = call.result]() mutable { result.fail(CancelledError()); },
                Qt::QueuedConnection);
    }
    // The page goes before the channel and the replies it was given.
    delete m_page;
}

void WebAccountPage::load(const QUrl &address)
{
    m_loadLimit.start();
    m_loadAsked = true;
    m_page->load(address);
}

void WebAccountPage::stop()
{
    m_loadAsked = false;
    m_page->triggerAction(QWebEnginePage::Stop);
}

QUrl WebAccountPage::url() const
{
    return m_page->url();
}

bool WebAccountPage::isLoading() const
{
    return m_loadAsked || m_page->isLoading();
}

bool WebAccountPage::isShown() const
{
    return m_page->isVisible();
}

void WebAccountPage::loadTookTooLong()
{
    if (!isLoading())
        return;
    stop();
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
    const auto names = parameterNames(arguments);
    if (!names) {
        result.fail(PageScriptError(localizedText(u"The page could not run the request."_s)));
        return result;
    }
    const QString signature = names->join(u',') + u'\n' + body;
    auto known = m_keys.constFind(signature);
    if (known == m_keys.cend())
        known = m_keys.insert(signature, int(m_keys.size()));
    const int key = *known;

    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this,
            [this, id] { settle(id, std::make_exception_ptr(URLError(URLError::Code::timedOut))); });
    timer->start(limit);
    m_pending.emplace(id, Pending{result, timer, key, *names, body, valuesLiteral(arguments), false});
    call(id, m_pending.at(id));
    return result;
}

void WebAccountPage::call(int id, Pending &pending)
{
    if (m_defined.contains(pending.key)) {
        // The answer, or the failure, comes through the channel alone.
        m_page->runJavaScript(callSource(id, pending.key, pending.values), QWebEngineScript::ApplicationWorld);
        return;
    }
    m_defined.insert(pending.key);
    pending.defined = true;
    // Only a definition can fail to start, and then nothing answers through the channel.
    m_page->runJavaScript(defineAndCallSource(id, pending.key, pending.names, pending.body, pending.values),
                          QWebEngineScript::ApplicationWorld, [self = QPointer(this), id](const QVariant &started) {
                              if (self && !started.toBool())
                                  self->settle(id, std::make_exception_ptr(PageScriptError(
                                                       localizedText(u"The page could not run the request."_s))));
                          });
}

void WebAccountPage::redefine(int id)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    Pending &pending = found->second;
    m_defined.remove(pending.key);
    // A document that lost a script it was just given will not keep the next one either.
    if (pending.defined) {
        settle(id, std::make_exception_ptr(PageScriptError(localizedText(u"The page could not run the request."_s))));
        return;
    }
    call(id, pending);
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
