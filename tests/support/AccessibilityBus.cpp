/*
 * Runs a private accessibility bus for a test, then reads and operates another program's widgets
 * over it as a screen reader would. AccessibilityBus starts a session bus and the launcher on it,
 * and learns the accessibility bus's address, which a ScreenReader needs at construction, so the
 * bus has to be started first. The reader's start() fills the event log that focusedSince()
 * searches; application() turns a process id into the bus name that read() walks. The nodes carry
 * the service and object path that press(), setText() and the others send back. Both start()
 * methods return an empty string on success and a reason on failure.
 */
#include "support/AccessibilityBus.h"

#include "support/WaitUntil.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace kivo::test {

namespace {

// Both programs are looked for at these fixed paths only; on a system that keeps them elsewhere
// installed() is false and start() gives up at once.
const QString launcherProgram = u"/usr/libexec/at-spi-bus-launcher"_s;
const QString registryProgram = u"/usr/libexec/at-spi2-registryd"_s;
const QString registryName = u"org.a11y.atspi.Registry"_s;
const QString rootPath = u"/org/a11y/atspi/accessible/root"_s;
// The path that stands for "no object": a parent or child reference with it is not followed.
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

// Turns the state set's 32-bit words into names, the lowest bit first. The words {0x1000, 0x2}
// have bits 12 and 33 set and give "focused" and "required". A missing word reads as 0, so a short
// or empty list yields fewer states instead of an access out of range.
QStringList statesOf(const QList<uint> &words)
{
    QStringList states;
    for (qsizetype bit = 0; bit < qsizetype(stateNames.size()); ++bit) {
        if (words.value(bit / 32) & (1u << (bit % 32)))
            states << QString::fromLatin1(stateNames[size_t(bit)]);
    }
    return states;
}

// An object's address on the bus. The path alone is not unique, since every application has its
// root at the same path; only service and path together name one object.
struct Reference
{
    QString service;
    QString path;
};

// Unpacks the (so) structure in which AT-SPI passes objects around. The argument is const because
// QDBusArgument picks its reading overloads by constness; a non-const beginStructure() would start
// writing.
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

// Unpacks the structure of four integers that GetExtents answers with, in the order x, y, width,
// height.
QRect extentsOf(const QVariant &value)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    const auto argument = value.value<QDBusArgument>();
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return {x, y, width, height};
}

// "StateChanged" as AT-SPI names it: "state-changed".
QString eventName(const QString &member)
{
    // The dash goes before each capital but the first, which the empty name tells apart:
    // "PropertyChange" becomes "property-change", not "-property-change".
    QString name;
    for (const QChar c : member) {
        if (c.isUpper() && !name.isEmpty())
            name += u'-';
        name += c.toLower();
    }
    return name;
}

// Errors that say the program is gone or stuck, not that one object went meanwhile.
bool endsTheReading(const QDBusMessage &reply)
{
    // Here the name decides whether read() gives up the whole tree or only skips one object. An
    // error not listed below, such as an unknown object, counts as an object that went away.
    const QString name = reply.errorName();
    return name == "org.freedesktop.DBus.Error.NoReply"_L1 || name == "org.freedesktop.DBus.Error.ServiceUnknown"_L1
           || name == "org.freedesktop.DBus.Error.Disconnected"_L1 || name == "org.freedesktop.DBus.Error.Timeout"_L1
           || name == "org.freedesktop.DBus.Error.NameHasNoOwner"_L1;
}

} // namespace

// Flattens one event signal into the log. The interface's last part, the member and the detail
// make the kind: Event.Object, StateChanged and "focused" give "object:state-changed:focused", the
// exact text focusedSince() compares with. Absent arguments come out as empty strings and 0.
void AccessibleEventLog::take(const QDBusMessage &message)
{
    const QVariantList arguments = message.arguments();
    AccessibleEvent event;
    const QString detail = arguments.value(0).toString();
    event.kind = message.interface().section(u'.', -1).toLower() + u':' + eventName(message.member())
                 + (detail.isEmpty() ? QString() : u':' + detail);
    event.detail1 = arguments.value(1).toInt();
    event.service = message.service();
    event.object = message.path();
    // The fourth argument holds whatever the event is about, and its type differs from event to
    // event. Only a value with the signature (so) is unpacked as a reference; for others
    // otherService and otherObject stay as they were constructed.
    const QVariant other = arguments.value(3).value<QDBusVariant>().variant();
    if (other.canConvert<QDBusArgument>() && other.value<QDBusArgument>().currentSignature() == "(so)"_L1) {
        const Reference reference = referenceOf(other);
        event.otherService = reference.service;
        event.otherObject = reference.path;
    }
    events.append(event);
}

AccessibilityBus::~AccessibilityBus()
{
    // The launcher stops its bus, and the registry ends with that bus.
    if (m_launcher.state() != QProcess::NotRunning) {
        // A polite stop first, so that the launcher can take its bus down with it; the kill comes
        // after five seconds without an exit. The last wait collects a killed process and returns
        // at once if the first one already saw it end.
        m_launcher.terminate();
        if (!m_launcher.waitForFinished(5000))
            m_launcher.kill();
        m_launcher.waitForFinished(5000);
    }
}

// Both programs have to be there: the launcher is run directly by start(), the registry comes up
// later through the bus.
bool AccessibilityBus::installed()
{
    return QFileInfo(launcherProgram).isExecutable() && QFileInfo(registryProgram).isExecutable();
}

// Brings everything up in order of dependence: session bus, launcher, address, registry. Each step
// needs the one before, so the first failure returns its reason and leaves the rest undone; the
// destructor stops a launcher that is already running.
QString AccessibilityBus::start()
{
    if (!installed())
        return u"at-spi2-core is not installed"_s;
    if (!m_runtime.isValid())
        return u"no temporary folder"_s;
    if (const QString failed = m_session.start(); !failed.isEmpty())
        return failed;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The launcher has to join the test's own session bus; with the inherited address it would
    // meet the desktop's bus and perhaps a launcher already serving there.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address());
    // Its socket goes into a folder of ours, and its settings stay in memory; with no
    // display it writes the bus's address on no X server's root window.
    environment.insert(u"XDG_RUNTIME_DIR"_s, m_runtime.path());
    environment.insert(u"GSETTINGS_BACKEND"_s, u"memory"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"AT_SPI_BUS_ADDRESS"_s);
    m_launcher.setProcessEnvironment(environment);
    // What the launcher writes to its error stream shows up in the test's own output.
    m_launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_launcher.start(launcherProgram, {u"--launch-immediately"_s});
    if (!m_launcher.waitForStarted(10000))
        return u"at-spi-bus-launcher did not start"_s;

    // The object's address in the name keeps two buses in one process apart: connectToBus() hands
    // back the existing connection when the name is already taken.
    const QString connectionName = u"kivo-test-a11y-launcher-%1"_s.arg(quintptr(this));
    QString failure = u"the launcher never gave the accessibility bus's address"_s;
    {
        // The connection object lives in a block of its own because disconnectFromBus() closes the
        // connection only once no QDBusConnection refers to it any more.
        QDBusConnection session = QDBusConnection::connectToBus(m_session.address(), connectionName);
        const QDBusMessage ask =
            QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, u"org.a11y.Bus"_s, u"GetAddress"_s);
        // The launcher may not own its name yet just after starting, so the question is repeated
        // until an address comes. The wait also ends when the launcher has exited, which fails the
        // start early instead of after 30 seconds.
        waitUntil(
            [&] {
                const QDBusMessage reply = session.call(ask, QDBus::Block, 5000);
                m_address =
                    reply.type() == QDBusMessage::ReplyMessage ? reply.arguments().value(0).toString() : QString();
                return !m_address.isEmpty() || m_launcher.state() == QProcess::NotRunning;
            },
            30000);
    }
    // Needed before the next block, which uses the same name for another bus: without it
    // connectToBus() would return this session bus connection and ignore m_address.
    QDBusConnection::disconnectFromBus(connectionName);
    if (m_address.isEmpty())
        return failure;

    // The registry starts on the accessibility bus at the first call for it.
    {
        QDBusConnection bus = QDBusConnection::connectToBus(m_address, connectionName);
        const QDBusMessage ask = QDBusMessage::createMethodCall(registryName, u"/org/a11y/atspi/registry"_s,
                                                                registryName, u"GetRegisteredEvents"_s);
        // The answer's content is not used; any proper reply shows that the registry is up. The
        // long timeout leaves room for its start.
        const QDBusMessage reply = bus.call(ask, QDBus::Block, 20000);
        failure = reply.type() == QDBusMessage::ReplyMessage
                      ? QString()
                      : u"the registry did not answer: "_s + reply.errorMessage();
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return failure;
}

// The environment for a program under test. It gets the private session bus and loses any
// inherited accessibility bus address, so that it has to ask this session bus for the address. The
// base is taken by value, so the caller's copy is not changed.
QProcessEnvironment AccessibilityBus::environment(QProcessEnvironment base) const
{
    base.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, m_session.address());
    base.remove(u"AT_SPI_BUS_ADDRESS"_s);
    return base;
}

// Switches the status property on the session bus, where programs look whether a screen reader is
// running, not on the accessibility bus. Each call opens and closes its own connection; false
// means an error or no answer within ten seconds.
bool AccessibilityBus::setScreenReaderEnabled(bool enabled) const
{
    const QString connectionName = u"kivo-test-a11y-status-%1"_s.arg(quintptr(this));
    bool done = false;
    {
        QDBusConnection session = QDBusConnection::connectToBus(m_session.address(), connectionName);
        QDBusMessage set =
            QDBusMessage::createMethodCall(u"org.a11y.Bus"_s, u"/org/a11y/bus"_s, propertiesInterface, u"Set"_s);
        // Properties.Set takes its value as a D-Bus variant. The QDBusVariant wrapper makes it
        // one; a bare bool would go out as a plain boolean and not fit the method's signature.
        set << u"org.a11y.Status"_s << u"ScreenReaderEnabled"_s << QVariant::fromValue(QDBusVariant(enabled));
        done = session.call(set, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
    }
    QDBusConnection::disconnectFromBus(connectionName);
    return done;
}

// The name is used to open the connection, so m_name has to be initialised before m_connection,
// which the order of their declarations decides. A failed connection is not noticed here but
// reported by start().
ScreenReader::ScreenReader(const AccessibilityBus &bus)
    : m_name(u"kivo-test-screen-reader-%1"_s.arg(quintptr(this)))
    , m_connection(std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(bus.accessibilityAddress(), m_name)))
{}

ScreenReader::~ScreenReader()
{
    // The held connection goes first, for the same reason as the blocks in
    // AccessibilityBus::start(): a remaining reference would keep the bus connection open.
    m_connection.reset();
    QDBusConnection::disconnectFromBus(m_name);
}

// Subscribes to the signals before asking the registry for them, so that nothing a program sends
// in answer to the registration is missed. The signals reach m_log through its slot, in other
// words while the event loop runs.
QString ScreenReader::start()
{
    if (!m_connection->isConnected())
        return u"could not connect to the accessibility bus"_s;
    // Every object event (states, texts, names, children...) and the focus.
    for (const QString &interface : {u"org.a11y.atspi.Event.Object"_s, u"org.a11y.atspi.Event.Focus"_s}) {
        // The empty service, path and member match every sender, object and signal of the
        // interface; take() tells them apart afterwards.
        if (!m_connection->connect(QString(), QString(), interface, QString(), &m_log, SLOT(take(QDBusMessage))))
            return u"could not hear the programs' events"_s;
    }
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

// Finds the bus name of a program by its process id. A program registers some time after its
// start, so the registry's children are listed again until one belongs to the process. An empty
// result means that none did within the given time.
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
                // The bus itself knows which process owns a connection. If the owner left between
                // the two calls, the reply is an error whose text converts to 0, which matches no
                // program's id.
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

// Reads an application's tree level by level, then lists it depth first. No value means the
// program stopped answering, with the reason in m_error; a single object that vanished meanwhile
// is just left out. An empty list therefore means that the root itself was gone.
std::optional<QList<AccessibleNode>> ScreenReader::read(const QString &application, Reading reading) const
{
    m_error.clear();
    bool broken = false;
    // The calls of many objects go out together, as a screen reader filling its cache
    // sends them, and are answered in turn: one call at a time made a whole tree of a
    // sanitized build take seconds.
    const auto send = [this](const Reference &object, const QString &interface, const QString &method,
                             const QVariantList &arguments = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(object.service, object.path, interface, method);
        message.setArguments(arguments);
        // Returns without waiting, so many calls are under way at once. Each has ten seconds to be
        // answered.
        return m_connection->asyncCall(message, 10000);
    };
    const auto sendProperty = [&send](const Reference &object, const QString &interface, const QString &name) {
        return send(object, propertiesInterface, u"Get"_s, {interface, name});
    };
    // The answer; nothing when the call failed, and when the failure ends the reading it says so.
    const auto answer = [&](QDBusPendingCall &call, const Reference &object) -> std::optional<QVariantList> {
        // Blocks only until this one call is answered; those sent along with it come in meanwhile,
        // so later waits are mostly short.
        call.waitForFinished();
        const QDBusMessage reply = call.reply();
        if (reply.type() == QDBusMessage::ReplyMessage)
            return reply.arguments();
        // Only the first fatal error is kept. The calls still open usually fail in its wake and
        // would otherwise overwrite the message with that of a later object.
        if (endsTheReading(reply) && !broken) {
            broken = true;
            m_error = u"%1 on %2: %3"_s.arg(reply.errorName(), object.path, reply.errorMessage());
        }
        return std::nullopt;
    };
    const auto propertyOf = [&](QDBusPendingCall &call, const Reference &object) {
        const auto value = answer(call, object);
        return value ? value->value(0).value<QDBusVariant>().variant() : QVariant();
    };

    // One object on its way through the reading. Children are kept as positions in the visits
    // list, which stay right while the list grows; pointers or references would not.
    struct Visit
    {
        Reference reference;
        QString parentPath;
        int depth = 0;
        AccessibleNode node;
        QList<qsizetype> children;
        bool gone = false;
    };
    // What Orca asks of each object it meets, in the order of these calls.
    enum First {
        // These values index an object's list of first calls, so their order has to match the
        // order in which the calls are appended below: childCount is 10 and ChildCount is the
        // eleventh call. A change to one needs the same change in the other.
        name,
        description,
        roleName,
        role,
        state,
        attributes,
        indexInParent,
        relations,
        parent,
        interfaces,
        childCount
    };
    // Limits how many objects are asked at once. A level of 150 objects goes out in waves of 64,
    // 64 and 22, and a full wave has 64 × 11 = 704 first calls open.
    constexpr qsizetype wave = 64;

    QList<Visit> visits{{{application, rootPath}, QString(), 0}};
    // Keyed by service and path. It stops the reading from circling when an object names an
    // ancestor as its child, and lists an object with two parents only under the one met first.
    QSet<QString> seen{application + rootPath};
    QList<qsizetype> level{0};
    while (!level.isEmpty() && !broken && visits.size() < 20000) {
        QList<qsizetype> nextLevel;
        for (qsizetype from = 0; from < level.size() && !broken; from += wave) {
            const QList<qsizetype> batch = level.mid(from, wave);
            QList<QList<QDBusPendingCall>> calls;
            for (const qsizetype index : batch) {
                const Reference &object = visits[index].reference;
                // All first calls of the wave are sent before any answer is awaited below; waiting
                // inside this loop would bring back one round trip per object.
                calls.append({sendProperty(object, accessibleInterface, u"Name"_s),
                              sendProperty(object, accessibleInterface, u"Description"_s),
                              send(object, accessibleInterface, u"GetRoleName"_s),
                              send(object, accessibleInterface, u"GetRole"_s),
                              send(object, accessibleInterface, u"GetState"_s),
                              send(object, accessibleInterface, u"GetAttributes"_s),
                              send(object, accessibleInterface, u"GetIndexInParent"_s),
                              send(object, accessibleInterface, u"GetRelationSet"_s),
                              sendProperty(object, accessibleInterface, u"Parent"_s),
                              send(object, accessibleInterface, u"GetInterfaces"_s),
                              sendProperty(object, accessibleInterface, u"ChildCount"_s)});
            }
            // Then what depends on the first answers: the interfaces' own calls and the children.
            QList<QList<QDBusPendingCall>> more;
            // These lists and "more" run parallel to the batch. counts holds how many calls at the
            // end of an object's list ask for children; placed and texted say whether the extents
            // and the text were asked for.
            QList<int> counts;
            QList<bool> placed;
            QList<bool> texted;
            for (qsizetype at = 0; at < batch.size(); ++at) {
                // The reference stays valid through this loop because nothing is added to visits
                // here; that happens only in the next one.
                Visit &visit = visits[batch[at]];
                QList<QDBusPendingCall> &first = calls[at];
                AccessibleNode &node = visit.node;
                node.service = visit.reference.service;
                node.object = visit.reference.path;
                node.depth = visit.depth;
                node.name = propertyOf(first[name], visit.reference).toString();
                node.description = propertyOf(first[description], visit.reference).toString();
                const auto roleAnswer = answer(first[roleName], visit.reference);
                if (const auto states = answer(first[state], visit.reference))
                    node.states = statesOf(qdbus_cast<QList<uint>>(states->value(0)));
                const auto kindsAnswer = answer(first[interfaces], visit.reference);
                const int count = propertyOf(first[childCount], visit.reference).toInt();
                // These answers are not stored, but they are still waited for, so a program that
                // stops at one of them ends the reading like at any other.
                for (const First ignored : {role, attributes, indexInParent, relations, parent})
                    answer(first[ignored], visit.reference);
                // Each object gets its entries before it can be skipped as gone; otherwise the
                // parallel lists would shift against the batch and later answers would land on the
                // wrong objects.
                QList<QDBusPendingCall> &then = more.emplace_back();
                counts.append(0);
                placed.append(false);
                texted.append(false);
                if (!roleAnswer) {
                    visit.gone = true; // gone meanwhile, or the program with it
                    continue;
                }
                node.role = roleAnswer->value(0).toString();
                // One step of the path: the role, and the name in quotes if there is one. Below a
                // dialog named Account, a button named Done reads "dialog 'Account' > button
                // 'Done'".
                const QString here = node.role + (node.name.isEmpty() ? QString() : u" '"_s + node.name + u"'"_s);
                node.path = visit.parentPath.isEmpty() ? here : visit.parentPath + u" > "_s + here;
                const QStringList kinds = kindsAnswer ? kindsAnswer->value(0).toStringList() : QStringList();
                // The place and the text first: their answers are kept.
                if (kinds.contains("org.a11y.atspi.Component"_L1))
                    then.append(send(visit.reference, u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {0u}));
                // Only the extents call can be in the list by now, so "not empty" means it was
                // sent. This line has to stay ahead of the other appends.
                placed.last() = !then.isEmpty();
                texted.last() = kinds.contains("org.a11y.atspi.Text"_L1);
                if (texted.last())
                    then.append(send(visit.reference, u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, -1}));
                if (kinds.contains("org.a11y.atspi.Action"_L1))
                    then.append(send(visit.reference, u"org.a11y.atspi.Action"_s, u"GetActions"_s));
                if (kinds.contains("org.a11y.atspi.Value"_L1))
                    then.append(sendProperty(visit.reference, u"org.a11y.atspi.Value"_s, u"CurrentValue"_s));
                // What does not show is listed, but not what is inside it, unless everything is read.
                const int read = reading == Reading::everything || node.has(u"showing"_s) ? count : 0;
                // The children come last in the list; the next loop finds them by counting back
                // from its end.
                for (int index = 0; index < read; ++index)
                    then.append(send(visit.reference, accessibleInterface, u"GetChildAtIndex"_s, {index}));
                counts.last() = read;
            }
            for (qsizetype at = 0; at < batch.size(); ++at) {
                QList<QDBusPendingCall> &then = more[at];
                // With extents, text, actions and three children there are 6 calls, so the
                // children start at 6 - 3 = 3. The answers before that are extents or text, or,
                // for actions and value, only waited for.
                const qsizetype firstChild = then.size() - counts[at];
                for (qsizetype call = 0; call < then.size(); ++call) {
                    const Reference parentReference = visits[batch[at]].reference;
                    const auto child = answer(then[call], parentReference);
                    if (call == 0 && placed[at] && child)
                        visits[batch[at]].node.extents = extentsOf(child->value(0));
                    // The text is the second call after the extents, or the first when the object
                    // has no place.
                    if (call == (placed[at] ? 1 : 0) && texted[at] && child)
                        visits[batch[at]].node.text = child->value(0).toString();
                    if (call < firstChild || !child)
                        continue;
                    const Reference reference = referenceOf(child->value(0));
                    if (reference.path == nullPath || reference.path.isEmpty()
                        || seen.contains(reference.service + reference.path))
                        continue;
                    seen.insert(reference.service + reference.path);
                    const Visit &parentVisit = visits[batch[at]];
                    // The new visit is built from parentVisit before the list grows. Growing may
                    // move the elements and leave parentVisit dangling, so the next line looks the
                    // parent up again.
                    visits.append({reference, parentVisit.node.path, parentVisit.depth + 1});
                    visits[batch[at]].children.append(visits.size() - 1);
                    nextLevel.append(visits.size() - 1);
                }
            }
        }
        level = nextLevel;
    }
    // Half a tree is never returned: what was read before the program stopped answering is
    // dropped, and m_error tells why.
    if (broken)
        return std::nullopt;

    // Depth first, in the children's order.
    QList<AccessibleNode> nodes;
    // A stack of positions in visits, starting with the root. Children are pushed last to first so
    // that the first is taken next: a root 0 with children 1 and 2, where 1 has child 3, gives 0,
    // 1, 3, 2.
    QList<qsizetype> pending{0};
    while (!pending.isEmpty()) {
        const Visit &visit = visits[pending.takeLast()];
        if (visit.gone)
            continue;
        nodes.append(visit.node);
        for (auto child = visit.children.crbegin(); child != visit.children.crend(); ++child)
            pending.append(*child);
    }
    return nodes;
}

// Reads one object with a blocking call for each question. Only a failed role question gives no
// value; an object without a place or a text refuses those calls, and the fields keep their
// defaults. The depth is not filled in.
std::optional<AccessibleNode> ScreenReader::node(const QString &service, const QString &object) const
{
    const auto call = [&](const QString &interface, const QString &method,
                          const QVariantList &arguments = {}) -> std::optional<QVariant> {
        QDBusMessage message = QDBusMessage::createMethodCall(service, object, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_connection->call(message, QDBus::Block, 10000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply.arguments().value(0);
    };
    const auto role = call(accessibleInterface, u"GetRoleName"_s);
    if (!role)
        return std::nullopt;
    AccessibleNode found;
    found.service = service;
    found.object = object;
    found.role = role->toString();
    found.name = call(propertiesInterface, u"Get"_s, {accessibleInterface, u"Name"_s})
                     .value_or(QVariant())
                     .value<QDBusVariant>()
                     .variant()
                     .toString();
    if (const auto state = call(accessibleInterface, u"GetState"_s))
        found.states = statesOf(qdbus_cast<QList<uint>>(*state));
    // The argument is unsigned on purpose, as GetExtents takes a D-Bus unsigned integer; a plain 0
    // would be sent as a signed one.
    if (const auto extents = call(u"org.a11y.atspi.Component"_s, u"GetExtents"_s, {0u}))
        found.extents = extentsOf(*extents);
    if (const auto text = call(u"org.a11y.atspi.Text"_s, u"GetText"_s, {0, -1}))
        found.text = text->toString();
    found.path = found.role + (found.name.isEmpty() ? QString() : u" '"_s + found.name + u"'"_s);
    // Where it stands, as read() gives it.
    if (const auto parent = call(propertiesInterface, u"Get"_s, {accessibleInterface, u"Parent"_s})) {
        const Reference reference = referenceOf(parent->value<QDBusVariant>().variant());
        // The climb ends at the null path or at a parent with the object's own path. The latter is
        // the case at an application's root, whose path equals that of the registry's root above
        // it, so the path begins at the application as in read().
        if (reference.path != nullPath && reference.path != object) {
            // Calls itself for the parent, which reads every ancestor in full just for its path.
            // If one does not answer, the path starts below it.
            if (const auto above = node(reference.service, reference.path))
                found.path = above->path + u" > "_s + found.path;
        }
    }
    return found;
}

// Lists the objects that gained focus, in the order of their events, starting at position "from"
// in the log. They are read now, not as they were at the event, and those gone since are left out.
// An object focused twice appears twice.
QList<AccessibleNode> ScreenReader::focusedSince(qsizetype from) const
{
    QList<AccessibleNode> focused;
    // A copy, so events logged during the calls below cannot disturb the loop.
    const QList<AccessibleEvent> heard = m_log.events.mid(from);
    for (const AccessibleEvent &event : heard) {
        // A detail1 of 1 means the state was gained; losing the focus sends the same kind with 0.
        if (event.kind != u"object:state-changed:focused"_s || event.detail1 != 1)
            continue;
        if (const auto object = node(event.service, event.object))
            focused << *object;
    }
    return focused;
}

// Performs the object's first action, number 0. True takes both a proper reply and the program's
// own yes.
bool ScreenReader::press(const AccessibleNode &node) const
{
    QDBusMessage action =
        QDBusMessage::createMethodCall(node.service, node.object, u"org.a11y.atspi.Action"_s, u"DoAction"_s);
    action << 0;
    const QDBusMessage reply = m_connection->call(action, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// True says that the program accepted the request; the focus event itself arrives separately in
// the log and is found with focusedSince().
bool ScreenReader::grabFocus(const AccessibleNode &node) const
{
    const QDBusMessage focus =
        QDBusMessage::createMethodCall(node.service, node.object, u"org.a11y.atspi.Component"_s, u"GrabFocus"_s);
    const QDBusMessage reply = m_connection->call(focus, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// Replaces the whole content instead of inserting at the cursor. An object without the
// EditableText interface answers with an error, which gives false.
bool ScreenReader::setText(const AccessibleNode &node, const QString &text) const
{
    QDBusMessage set = QDBusMessage::createMethodCall(node.service, node.object, u"org.a11y.atspi.EditableText"_s,
                                                      u"SetTextContents"_s);
    set << text;
    const QDBusMessage reply = m_connection->call(set, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
}

// Writes through the generic property call, whose reply carries no result. True therefore means
// only that the call was accepted, not that the object now has this value; reading it back is up
// to the caller.
bool ScreenReader::setValue(const AccessibleNode &node, double value) const
{
    QDBusMessage set = QDBusMessage::createMethodCall(node.service, node.object, propertiesInterface, u"Set"_s);
    set << u"org.a11y.atspi.Value"_s << u"CurrentValue"_s << QVariant::fromValue(QDBusVariant(value));
    return m_connection->call(set, QDBus::Block, 10000).type() == QDBusMessage::ReplyMessage;
}

// Returns the first match in list order, which for a list from read() is depth first. The name has
// to match exactly; an empty role accepts any role.
std::optional<AccessibleNode> findNode(const QList<AccessibleNode> &nodes, const QString &name, const QString &role)
{
    for (const AccessibleNode &node : nodes) {
        if (node.name == name && (role.isEmpty() || node.role == role))
            return node;
    }
    return std::nullopt;
}

} // namespace kivo::test
