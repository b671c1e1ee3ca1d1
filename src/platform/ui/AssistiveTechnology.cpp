#include "platform/ui/AssistiveTechnology.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>

using namespace Qt::Literals::StringLiterals;

namespace kivo::AssistiveTechnology {

namespace {

const QString statusService = u"org.a11y.Bus"_s;

// An answer that does not come at once is no reason to hold the launch up.
constexpr int answerMs = 500;

} // namespace

bool requestedIn(const QProcessEnvironment &environment)
{
    return environment.contains(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s)
           || !environment.value(u"AT_SPI_BUS_ADDRESS"_s).isEmpty();
}

bool enabledOn(const QDBusConnection &session)
{
    if (!session.isConnected() || !session.interface())
        return false;
    // The service may be one the bus starts on demand: only one that runs already is asked.
    if (!session.interface()->isServiceRegistered(statusService).value())
        return false;
    QDBusMessage ask = QDBusMessage::createMethodCall(statusService, u"/org/a11y/bus"_s,
                                                      u"org.freedesktop.DBus.Properties"_s, u"GetAll"_s);
    ask << u"org.a11y.Status"_s;
    const QDBusMessage reply = session.call(ask, QDBus::Block, answerMs);
    if (reply.type() != QDBusMessage::ReplyMessage)
        return false;
    const QVariantMap status = qdbus_cast<QVariantMap>(reply.arguments().value(0));
    return status.value(u"IsEnabled"_s).toBool() || status.value(u"ScreenReaderEnabled"_s).toBool();
}

void prepareBrowserEngine()
{
    static constexpr char variable[] = "QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY";
    if (qEnvironmentVariableIsSet(variable))
        return;
    if (requestedIn(QProcessEnvironment::systemEnvironment()) || enabledOn(QDBusConnection::sessionBus()))
        qputenv(variable, "1");
}

} // namespace kivo::AssistiveTechnology
