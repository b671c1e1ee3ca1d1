/*
 * Carries values from a page's script back to C++: the constructor publishes the object on a web
 * channel and injects a script that keeps a promise of it, and the text from replyWith waits on
 * that promise before calling reply, which emits the signal.
 */
#include "BareReplies.h"

#include <QFile>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

using namespace Qt::Literals::StringLiterals;

namespace kivo::bench {

namespace {

const QString channelName = u"bareReplies"_s;
const QString global = u"window.__bareReplies"_s;

} // namespace

BareReplies::BareReplies(QWebEnginePage *page) : QObject(page), m_channel(new QWebChannel(this))
{
    m_channel->registerObject(channelName, this);
    page->setWebChannel(m_channel, QWebEngineScript::ApplicationWorld);
    QFile library(u":/qtwebchannel/qwebchannel.js"_s);
    if (!library.open(QIODevice::ReadOnly))
        qFatal("the web channel's script is missing");
    QWebEngineScript setup;
    setup.setName(u"bare-replies"_s);
    setup.setInjectionPoint(QWebEngineScript::DocumentCreation);
    setup.setWorldId(QWebEngineScript::ApplicationWorld);
    setup.setRunsOnSubFrames(false);
    // The library's text goes first because the code after it uses the QWebChannel it defines.
    setup.setSourceCode(QString::fromUtf8(library.readAll()) + u"\n"_s + global
                        + u" = new Promise((resolve) => {\n"
                          "  new QWebChannel(qt.webChannelTransport, (channel) => resolve(channel.objects."_s
                        + channelName + u"));\n});\n"_s);
    page->scripts().insert(setup);
}

QString BareReplies::replyWith(const QString &id, const QString &value)
{
    // The three-argument arg fills all places in one pass, so a "%1" inside the value stays as
    // written.
    return u"%1.then((replies) => replies.reply(%2, %3))"_s.arg(global, id, value);
}

void BareReplies::reply(const QString &id, const QJsonValue &value)
{
    Q_EMIT replied(id, value);
}

} // namespace kivo::bench
