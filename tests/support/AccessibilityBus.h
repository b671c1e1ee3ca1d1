#pragma once

#include "support/SessionBus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace kivo::test {

// The desktop's accessibility stack on buses of the test's own: a session bus, the
// accessibility bus its launcher (at-spi-bus-launcher) starts, and the registry
// (at-spi2-registryd) where programs put their trees for assistive technology to read.
class AccessibilityBus
{
public:
    AccessibilityBus() = default;
    ~AccessibilityBus();
    AccessibilityBus(const AccessibilityBus &) = delete;
    AccessibilityBus &operator=(const AccessibilityBus &) = delete;

    // Whether the launcher and the registry are installed here.
    static bool installed();
    // Empty once the registry answers on the accessibility bus; else what failed.
    QString start();

    // `base` with this session bus, for a program that is to put its tree here.
    QProcessEnvironment environment(QProcessEnvironment base) const;
    const QString &sessionAddress() const { return m_session.address(); }
    const QString &accessibilityAddress() const { return m_address; }
    // Says on the session bus (org.a11y.Status) that a screen reader runs, as one does when
    // it starts; false when the launcher did not take it.
    bool setScreenReaderEnabled(bool enabled) const;

private:
    SessionBus m_session;
    QTemporaryDir m_runtime;
    QProcess m_launcher;
    QString m_address;
};

// One object of a program's tree as a screen reader reads it.
struct AccessibleNode
{
    // The AT-SPI role's name: "frame", "push button", "list item", "page tab", "entry"...
    QString role;
    QString name;
    QString description;
    // The AT-SPI state names it has: "focusable", "focused", "selected", "checked",
    // "showing", "visible", "enabled"...
    QStringList states;
    // Where it stands: each ancestor's role and name, from the window down, then its own.
    QString path;
    // Its address on the accessibility bus, to act on it.
    QString service;
    QString object;
    int depth = 0;
    // Where it is on the screen.
    QRect extents;
    // What its text holds (a field's, a label's), for an object that has text.
    QString text;

    bool has(const QString &state) const { return states.contains(state); }
};

// One event a program sent on the accessibility bus, as a screen reader hears it.
struct AccessibleEvent
{
    // "object:state-changed:focused", "focus:focus", "object:active-descendant-changed",
    // "object:text-changed:insert", "object:property-change:accessible-name"...
    QString kind;
    int detail1 = 0;
    // The object it is about.
    QString service;
    QString object;
    // The object it names besides (the new active descendant), if any.
    QString otherService;
    QString otherObject;
};

// Keeps the events a screen reader listens for, in the order they came.
class AccessibleEventLog : public QObject
{
    Q_OBJECT

public:
    QList<AccessibleEvent> events;

public Q_SLOTS:
    void take(const QDBusMessage &message);
};

// A screen reader of the test's own on an accessibility bus: finds a program's tree,
// reads all of it the way Orca does (names, roles, states, descriptions, interfaces,
// extents, texts, actions and each object's place among its parent's children) and
// acts on its objects.
class ScreenReader
{
public:
    explicit ScreenReader(const AccessibilityBus &bus);
    ~ScreenReader();
    ScreenReader(const ScreenReader &) = delete;
    ScreenReader &operator=(const ScreenReader &) = delete;

    // Empty once connected and listening for the programs' events as a screen reader
    // does (so programs send them); else what failed.
    QString start();

    // The bus name under which the process of that id put its tree in the registry, once
    // it did within the time; empty otherwise.
    QString application(qint64 processId, int milliseconds = 60000) const;

    enum class Reading {
        // Every object, each asked all a screen reader asks.
        everything,
        // What shows: an object that does not is listed without what it holds; each is
        // asked its name, description, role, state and place alone.
        shown,
    };

    // Every object of that program's tree, depth first from its root, whose children are
    // its windows. Nothing, and the reason in error(), when a call failed: the program
    // ended or stopped answering.
    std::optional<QList<AccessibleNode>> read(const QString &application, Reading reading = Reading::everything) const;
    const QString &error() const { return m_error; }

    // That object alone, read again with its path; nothing when it is gone.
    std::optional<AccessibleNode> node(const QString &service, const QString &object) const;
    // The events heard since the screen reader started or forget() was called.
    const QList<AccessibleEvent> &events() const { return m_log.events; }
    void forget() const { m_log.events.clear(); }
    // The objects the focus came to since the first `from` events, in turn, as they are now.
    QList<AccessibleNode> focusedSince(qsizetype from) const;

    // Presses it (its first action) as a screen reader's command does.
    bool press(const AccessibleNode &node) const;
    // Moves the keyboard focus to it.
    bool grabFocus(const AccessibleNode &node) const;
    // Replaces its text (a field's), as a screen reader's typing does.
    bool setText(const AccessibleNode &node, const QString &text) const;
    // Sets its value (a scroll bar's, a slider's).
    bool setValue(const AccessibleNode &node, double value) const;

private:
    QString m_name;
    std::unique_ptr<QDBusConnection> m_connection;
    mutable AccessibleEventLog m_log;
    mutable QString m_error;
};

// The first node whose name is `name` (and role `role`, when given), if any.
std::optional<AccessibleNode> findNode(const QList<AccessibleNode> &nodes, const QString &name,
                                       const QString &role = QString());

} // namespace kivo::test
