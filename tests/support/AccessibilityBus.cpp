#include "support/AccessibilityBus.h"

#include "support/WaitUntil.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <QSet>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

namespace {

const QString launcherProgram = u"/usr/libexec/at-spi-bus-launcher"_s;
const QString registryProgram = u"/usr/libexec/at-spi2-registryd"_s;
const QString registryName = u"org.a11y.atspi.Registry"_s;
const QString rootPath = u"/org/a11y/atspi/accessible/root"_s;
const QString nullPath = u"/org/a11y/atspi/null"_s;
const QString accessibleInterface = u"org.a11y.atspi.Accessible"_s;
const QString propertiesInterface = u"org.freedesktop.DBus.Properties"_s;

// AT-SPI's state names, by their bit in the state set.
constexpr std::array<const char *, 44> stateNames = {"invalid",         "active",
                                                     "armed",           "busy",
                                                     "checked",         "collapsed",
                                                     "defunct",         "editable",
                                                     "enabled",         "expandable",
                                                     "expanded",        "focusable",
                                                     "focused",         "has-tooltip",
                                                     "horizontal",      "iconified",
                                                     "modal",           "multi-line",
                                                     "multiselectable", "opaque",
                                                     "pressed",         "resizable",
                                                     "selectable",      "selected",
                                                     "sensitive",       "showing",
                                                     "single-line",     "stale",
                                                     "transient",       "vertical",
                                                     "visible",         "manages-descendants",
                                                     "indeterminate",   "required",
                                                     "truncated",       "animated",
                                                     "invalid-entry",   "supports-autocompletion",
                                                     "selectable-text", "is-default",
                                                     "visited",         "checkable",
                                                     "has-popup",       "read-only"};

QStringList statesOf(const QList<uint> &words)
{
    QStringList states;
    for (qsizetype bit = 0; bit < qsizetype(stateNames.size()); ++bit) {
        if (words.value(bit / 32) & (1u << (bit % 32)))
            states << QString::fromLatin1(stateNames[size_t(bit)]);
    }
    return states;
}

struct Reference
{
    QString service;
    QString path;
};

Reference referenceOf(const QVariant &value)
{
    Reference reference;
    const auto argument = value.value<QDBusArgument>();
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> reference.service >> path;
    argument.endStructure();
    reference.path = path.path();
    return reference;
}

// Errors that say the program is gone or stuck, not that one object went meanwhile.
bool endsTheReading(const QDBusMessage &reply)
{
    const QString name = reply.errorName();
    return name == "org.freedesktop.DBus.Error.NoReply"_L1 || name == "org.freedesktop.DBus.Error.ServiceUnknown"_L1
           || name == "org.freedesktop.DBus.Error.Disconnected"_L1 || name == "org.freedesktop.DBus.Error.Timeout"_L1
           || name == "org.freedesktop.DBus.Error.NameHasNoOwner"_L1;
}

} // namespace

AccessibilityBus::~AccessibilityBus()
{
    // The launcher stops its bus, and the registry ends with that bus.
    if (m_launcher.state() != QProcess::NotRunning) {
        m_launcher.terminate();
        if (!m_launcher.waitForFinished(5000))
            m_launcher.kill();
        m_launcher.waitForFinished(5000);
    }
}

bool AccessibilityBus::installed()
{
    return QFileInfo(launcherProgram).isExecutable() && QFileInfo(registryProgram).isExecutable();
}

QString AccessibilityBus::start()
{
    if (!installed())
        return u"at-spi2-core is not installed"_s;
    if (!m_runtime.isValid())
        return u"no temporary folder"_s;
    if (const QString failed = m_session.start(); !failed.isEmpty())
        return failed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address());
    // Its socket goes into a folder of ours, and its settings stay in memory; with no
    // display it writes the bus's address on no X server's root window.
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"AT_SPI_BUS_ADDRESS"_s);
    m_launcher.setProcessEnvironment(environment);
    m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_launcher.start(launcherProgram, {u"--launch-immediately"_s});
    if (!m_launcher.waitForStarted(10000))
        return u"at-spi-bus-launcher did not start"_s;

    const QString connectionName = u"kivo-test-a11y-launcher-%1"_s.arg(quintptr(this));
    QString failure = u"the launcher never gave the accessibility bus's address"_s;
    {
        QDBusConnection session = QDBusConnection::connectToBus(m_session.address(), connectionName);
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s);
        waitUntil(
            [&] {
                const QDBusMessage reply = session.call(ask, QDBus::Block, 5000);
                m_address =
                    reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
                return !m_address.isEmpty() || m_launcher.state() == QProcess::NotRunning;
            },
            30000);
    }
    QDBusConnection::disconnectFromBus(connectionName);
    if (m_address.isEmpty())
        return failure;

    // The registry starts on the accessibility bus at the first call for it.
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
        const QDBusMessage ask = QDBusMessage::createMethodCall(registryName, u"/org/a11y/atspi/registry"_s,
                                                                registryName, u"GetRegisteredEvents"_s);
        const QDBusMessage reply = bus.call(ask, QDBus::Block, 20000);
        failure = reply.type() == QDBusMessage::ReplyMessage
                      ? QString()
                      : u"the registry did not answer: "_s + reply.errorMessage();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return failure;
}

QProcessEnvironment AccessibilityBus::environment(QProcessEnvironment base) const
{
    base.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address());
    base.remove(u"AT_SPI_BUS_ADDRESS"_s);
    return base;
}

bool AccessibilityBus::setScreenReaderEnabled(bool enabled) const
{
    const QString connectionName = u"kivo-test-a11y-status-%1"_s.arg(quintptr(this));
    bool done = false;
    {
        QDBusConnection session = QDBusConnection::connectToBus(m_session.address(), connectionName);
        QDBusMessage set =
            QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, propertiesInterface, u"Set"_s);
        set << u"org.a11y.Status"_s << u"ScreenReaderEnabled"_s << QVariant::fromValue(QDBusVariant(enabled));
        done = session.call(set, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return done;
}

ScreenReader::ScreenReader(const AccessibilityBus &bus)
    : m_name(u"kivo-test-screen-reader-%1"_s.arg(quintptr(this)))
    , m_connection(std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.accessibilityAddress(), m_name)))
{}

ScreenReader::~ScreenReader()
{
    m_connection.reset();
    QDBusConnection::disconnectFromBus(m_name);
}

QString ScreenReader::start()
{
    if (!m_connection->isConnected())
        return u"could not connect to the accessibility bus"_s;
    // A program sends the events somebody listens for; a screen reader listens for these.
    for (const QString &event : {u"object:"_s, u"window:"_s, u"focus:"_s}) {
        QDBusMessage listen = QDBusMessage::createMethodCall(registryName, u"/org/a11y/atspi/registry"_s, registryName,
                                                             u"RegisterEvent"_s);
        listen << event << QStringList() << QString();
        const QDBusMessage reply = m_connection->call(listen, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return u"the registry took no listener: "_s + reply.errorMessage();
    }
    return {};
}

QString ScreenReader::application(qint64 processId, int milliseconds) const
{
    QString found;
    waitUntil(
        [&] {
            QDBusMessage children =
                QDBusMessage::createMethodCall(registryName, rootPath, accessibleInterface, u"GetChildren"_s);
            const QDBusMessage reply = m_connection->call(children, QDBus::Block, 5000);
            if (reply.type() != QDBusMessage::ReplyMessage)
                return false;
            const auto list = reply.arguments().value(0).value<QDBusArgument>();
            list.beginArray();
            while (!list.atEnd() && found.isEmpty()) {
                QString service;
                QDBusObjectPath path;
                list.beginStructure();
                list >> service >> path;
                list.endStructure();
                QDBusMessage owner =
                    QDBusMessage::createMethodCall(u"org.freedesktop.DBus"_s, u"/org/freedesktop/DBus"_s,
                                                   u"org.freedesktop.DBus"_s, u"GetConnectionUnixProcessID"_s);
                owner << service;
                const QDBusMessage ownerReply = m_connection->call(owner, QDBus::Block, 5000);
                if (ownerReply.arguments().value(0).toLongLong() == processId)
                    found = service;
            }
            list.endArray();
            return !found.isEmpty();
        },
        milliseconds);
    return found;
}

std::optional<QList<AccessibleNode>> ScreenReader::read(const QString &application) const
{
    m_error.clear();
    QList<AccessibleNode> nodes;
    bool broken = false;
    // One call; nothing when it failed, and when the failure ends the reading it says so.
    const auto call = [&](const QString &service, const QString &path, const QString &interface, const QString &method,
                          const QVariantList &arguments = {}) -> std::optional<QVariantList> {
        QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_connection->call(message, QDBus::Block, 10000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply.arguments();
        if (endsTheReading(reply)) {
            broken = true;
            m_error = u"%1 %2 on %3: %4"_s.arg(interface, method, path, reply.errorMessage());
        }
        return std::nullopt;
    };
    const auto property = [&](const QString &service, const QString &path, const QString &interface,
                              const QString &name) -> QVariant {
        const auto answer = call(service, path, propertiesInterface, u"Get"_s, {interface, name});
        return answer ? answer->value(0).value<QDBusVariant>().variant() : QVariant();
    };

    struct Pending
    {
        Reference reference;
        QString parentPath;
        int depth;
    };
    QList<Pending> pending{{{application, rootPath}, QString(), 0}};
    QSet<QString> seen;
    while (!pending.isEmpty() && !broken && nodes.size() < 20000) {
        const Pending next = pending.takeLast();
        const QString &service = next.reference.service;
        const QString &path = next.reference.path;
        if (path == nullPath || path.isEmpty() || seen.contains(service + path))
            continue;
        seen.insert(service + path);

        // What Orca asks of each object it meets.
        AccessibleNode node;
        node.service = service;
        node.object = path;
        node.depth = next.depth;
        node.name = property(service, path, accessibleInterface, u"Name"_s).toString();
        node.description = property(service, path, accessibleInterface, u"Description"_s).toString();
        const auto role = call(service, path, accessibleInterface, u"GetRoleName"_s);
        call(service, path, accessibleInterface, u"GetRole"_s);
        if (!role)
            continue; // gone meanwhile, or the program with it
        node.role = role->value(0).toString();
        if (const auto state = call(service, path, accessibleInterface, u"GetState"_s))
            node.states = statesOf(qdbus_cast<QList<uint>>(state->value(0)));
        call(service, path, accessibleInterface, u"GetAttributes"_s);
        call(service, path, accessibleInterface, u"GetIndexInParent"_s);
        call(service, path, accessibleInterface, u"GetRelationSet"_s);
        property(service, path, accessibleInterface, u"Parent"_s);
        const auto interfaces = call(service, path, accessibleInterface, u"GetInterfaces"_s);
        const QStringList kinds = interfaces ? interfaces->value(0).toStringList() : QStringList();
        if (kinds.contains("org.a11y.atspi.Component"_L1))
            call(service, path, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {0u});
        if (kinds.contains("org.a11y.atspi.Text"_L1))
            call(service, path, u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, -1});
        if (kinds.contains("org.a11y.atspi.Action"_L1))
            call(service, path, u"org.a11y.atspi.Action"_s, u"GetActions"_s);
        if (kinds.contains("org.a11y.atspi.Value"_L1))
            property(service, path, u"org.a11y.atspi.Value"_s, u"CurrentValue"_s);
        const QString here = node.role + (node.name.isEmpty() ? QString() : u" '"_s + node.name + u"'"_s);
        node.path = next.parentPath.isEmpty() ? here : next.parentPath + u" > "_s + here;

        const int count = property(service, path, accessibleInterface, u"ChildCount"_s).toInt();
        QList<Pending> children;
        for (int index = 0; index < count && !broken; ++index) {
            if (const auto child = call(service, path, accessibleInterface, u"GetChildAtIndex"_s, {index}))
                children.append({referenceOf(child->value(0)), node.path, next.depth + 1});
        }
        // Depth first, in the children's order.
        for (auto child = children.crbegin(); child != children.crend(); ++child)
            pending.append(*child);
        nodes.append(std::move(node));
    }
    if (broken)
        return std::nullopt;
    return nodes;
}

bool ScreenReader::press(const AccessibleNode &node) const
{
    QDBusMessage action =
        QDBusMessage::createMethodCall(node.service, node.object, u"org.a11y.atspi.Action"_s, u"DoAction"_s);
    action << 0;
    const QDBusMessage reply = m_connection->call(action, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool ScreenReader::grabFocus(const AccessibleNode &node) const
{
    const QDBusMessage focus =
        QDBusMessage::createMethodCall(node.service, node.object, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s);
    const QDBusMessage reply = m_connection->call(focus, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool ScreenReader::setText(const AccessibleNode &node, const QString &text) const
{
    QDBusMessage set = QDBusMessage::createMethodCall(node.service, node.object, u"org.a11y.atspi.EditableText"_s,
                                                      u"SetTextContents"_s);
    set << text;
    const QDBusMessage reply = m_connection->call(set, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

bool ScreenReader::setValue(const AccessibleNode &node, double value) const
{
    QDBusMessage set = QDBusMessage::createMethodCall(node.service, node.object, propertiesInterface, u"Set"_s);
    set << u"org.a11y.atspi.Value"_s << u"CurrentValue"_s << QVariant::fromValue(QDBusVariant(value));
    return m_connection->call(set, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

std::optional<AccessibleNode> findNode(const QList<AccessibleNode> &nodes, const QString &name, const QString &role)
{
    for (const AccessibleNode &node : nodes) {
        if (node.name == name && (role.isEmpty() || node.role == role))
            return node;
    }
    return std::nullopt;
}

} // namespace kivo::test
