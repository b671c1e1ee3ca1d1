// The built program signed in and read as a screen reader reads it, over AT-SPI through
// the desktop's registry: every object it reaches has a name, a choice is heard selected,
// Tab follows the screen, and the palette's arrows tell which row is current.
#include "ScreenReaderFixture.h"
#include "StandInSession.h"
#include "shell/ShellSection.h"
#include "support/TrayWatcher.h"
#include "support/WaitUntil.h"
#include "workspaces/web/WorkspaceStorage.h"

#include <QDBusConnection>
#include <QFile>
#include <QSet>
#include <QStandardPaths>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;
using namespace kivo::test;

namespace {

const QString window = u"Kivo Ads"_s;
// What shows is what the audit reads, as a screen reader does.
constexpr auto shown = ScreenReader::Reading::shown;
const QString application = u"application 'kivo-ads'"_s;

// Roles a screen reader speaks by their name: a control, a list, a picture.
bool takesAName(const AccessibleNode &node)
{
    static const QSet<QString> roles = {
        u"push button"_s,   u"toggle button"_s, u"check box"_s, u"radio button"_s, u"page tab"_s,
        u"page tab list"_s, u"list item"_s,     u"link"_s,      u"text"_s,         u"entry"_s,
        u"password text"_s, u"combo box"_s,     u"list"_s,      u"table"_s,        u"tree"_s,
        u"image"_s,         u"chart"_s,         u"slider"_s,    u"spin button"_s,  u"menu item"_s,
    };
    return node.has(u"focusable"_s) || roles.contains(node.role);
}

// What a web page holds is the page's own; the view that shows it is ours.
bool inAPage(const AccessibleNode &node)
{
    return node.path.contains(u"web document"_s) && !node.path.endsWith(u"web document"_s);
}

// Every object under `under` (a path's start) a screen reader reaches that takes a name
// and has none; and every one heard as checked that is not a check box.
struct Audit
{
    QStringList nameless;
    QStringList checked;
};

Audit audit(const QList<AccessibleNode> &nodes, const QString &under)
{
    Audit found;
    for (const AccessibleNode &node : nodes) {
        if (!node.path.startsWith(under) || !node.has(u"showing"_s) || inAPage(node))
            continue;
        if (takesAName(node) && node.name.trimmed().isEmpty())
            found.nameless << node.path;
        if (node.has(u"checked"_s) && node.role != u"check box"_s && node.role != u"radio button"_s)
            found.checked << node.path;
    }
    return found;
}

QString describe(const AccessibleNode &node)
{
    return node.role + u" '"_s + node.name + u'\'';
}

// Tab stops that go back up the screen: a stop above the one before it that does not stand
// in a column to its right. Both are placed as they stand once the second has the focus.
bool againstTheScreen(const QRect &before, const QRect &after)
{
    return after.bottom() < before.top() && after.left() < before.right();
}

class ScreenReaderAuditTest : public ScreenReaderFixture
{
protected:
    ScreenReaderAuditTest() : ScreenReaderFixture(shown) {}

    void TearDown() override
    {
        if (tray)
            QDBusConnection::disconnectFromBus(trayConnection);
    }

    // The program with the toolkit's bridge on, signed in on an earlier run: the sign-in
    // kept in the account's browser store where the program reads it at start.
    void launchSignedIn()
    {
        const QString store = WorkspaceStorage::storageName(WorkspaceStorage::pelorinAccountID());
        const QString path =
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/kivo-ads/QtWebEngine/"_s + store;
        {
            QWebEngineProfile profile(store);
            profile.setPersistentStoragePath(path);
            bool kept = false;
            QObject::connect(profile.cookieStore(), &QWebEngineCookieStore::cookieAdded, [&] { kept = true; });
            keepSession(&profile, QByteArray::fromStdString(service.openSession(email.toStdString())),
                        QUrl(u"https://kivo.localhost"_s), u"kivo.localhost"_s,
                        QDateTime::currentDateTimeUtc().addDays(1));
            // The store opens with the first page.
            QWebEnginePage page(&profile);
            page.setUrl(QUrl(u"about:blank"_s));
            ASSERT_TRUE(waitUntil([&] { return kept; }));
        }
        // The engine writes its cookies out on a thread of its own as the store closes.
        ASSERT_TRUE(waitUntil(
            [&] {
                QFile cookies(path + u"/Cookies"_s);
                return cookies.open(QIODevice::ReadOnly)
                       && cookies.readAll().contains(StandInService::sessionCookie.data());
            },
            90000));
        ASSERT_NO_FATAL_FAILURE(launchProgram(true));
        ASSERT_TRUE(waitFor([](const AccessibleNode &node) { return node.name == window && node.role == u"frame"_s; }))
            << desktop.output().toStdString();
        // Signed in, the sidebar's account button names the account.
        ASSERT_TRUE(waitFor([](const AccessibleNode &node) {
            return node.name == u"Reader"_s && node.path.contains(u"push button 'Account'"_s);
        })) << desktop.output().toStdString();
    }

    // Ctrl and the section's number, until its sidebar row is heard selected.
    void goTo(ShellSection section)
    {
        const auto number =
            std::find(allShellSections.cbegin(), allShellSections.cend(), section) - allShellSections.cbegin() + 1;
        const QString title = sectionTitle(section);
        bool there = false;
        for (int attempt = 0; attempt < 3 && !there; ++attempt) {
            ASSERT_TRUE(desktop.keys(u"ctrl+%1"_s.arg(number), window));
            there = waitFor(
                        [&](const AccessibleNode &node) {
                            return node.name == title && node.role == u"list item"_s && node.has(u"selected"_s);
                        },
                        10000)
                        .has_value();
        }
        ASSERT_TRUE(there) << title.toStdString() << "\n" << desktop.output().toStdString();
    }

    // Where the object stands in the tree, read whole.
    QString pathOf(const AccessibleNode &object)
    {
        for (const AccessibleNode &node : readAll()) {
            if (node.service == object.service && node.object == object.object)
                return node.path;
        }
        return describe(object);
    }

    // The program's windows as the screen reader finds them.
    QString windows()
    {
        QStringList found;
        for (const AccessibleNode &node : readAll()) {
            if (node.depth == 1)
                found << describe(node) + u" ["_s + node.states.join(u',') + u']';
        }
        return found.join(u'\n');
    }

    // The window other than the main one that shows, once it does.
    std::optional<AccessibleNode> otherWindow()
    {
        return waitFor([](const AccessibleNode &node) {
            return node.depth == 1 && node.has(u"showing"_s) && node.name != window;
        });
    }

    // The object the last focus event named, once the focus came somewhere after `heard`
    // events were heard. Each is spoken, even one that hands the focus on at once (a web
    // view to its page).
    std::optional<AccessibleNode> focusAfter(qsizetype heard)
    {
        std::optional<AccessibleNode> focused;
        waitUntil(
            [&] {
                const QList<AccessibleNode> heardOf = desktop.reader().focusedSince(heard);
                if (!heardOf.isEmpty())
                    focused = heardOf.constLast();
                return focused.has_value() || !desktop.running();
            },
            10000);
        return focused;
    }

    // The stops Tab visits in the window from where the focus is, each as the screen reader
    // hears it when it gets there, until Tab comes back to one it visited. A step that goes
    // back up the screen goes to `backwards`, but for the longest, where the round starts
    // again, and steps into or out of a web page, whose order is the page's.
    QList<AccessibleNode> tabStops(QStringList &backwards)
    {
        QList<AccessibleNode> stops;
        struct Step
        {
            QString text;
            int rise;
        };
        QList<Step> steps;
        for (int step = 0; step < 300; ++step) {
            const qsizetype heard = desktop.reader().events().size();
            if (!desktop.keys(u"Tab"_s, window))
                break;
            const auto focused = focusAfter(heard);
            if (!focused)
                break;
            // Every object the focus came to on the way is spoken, by its name.
            for (const AccessibleNode &stop : desktop.reader().focusedSince(heard))
                EXPECT_FALSE(stop.name.isEmpty()) << stop.path.toStdString();
            const bool again = std::any_of(stops.cbegin(), stops.cend(), [&](const AccessibleNode &stop) {
                return stop.service == focused->service && stop.object == focused->object;
            });
            if (again)
                break;
            if (!stops.isEmpty() && !inAPage(stops.constLast()) && !inAPage(*focused)) {
                const auto before = desktop.reader().node(stops.constLast().service, stops.constLast().object);
                if (before && againstTheScreen(before->extents, focused->extents))
                    steps.append({describe(*before) + u" → "_s + describe(*focused),
                                  before->extents.top() - focused->extents.bottom()});
            }
            stops << *focused;
        }
        const auto wrap = std::max_element(steps.cbegin(), steps.cend(),
                                           [](const Step &a, const Step &b) { return a.rise < b.rise; });
        for (auto step = steps.cbegin(); step != steps.cend(); ++step) {
            if (step != wrap)
                backwards << step->text;
        }
        return stops;
    }

    // Opens a window other than the main one, finds every object in it a screen reader
    // reaches without a name or as checked, does what else the test asks there, and closes
    // it (Escape, unless told otherwise).
    void auditWhatOpens(const char *what, const std::function<bool()> &open,
                        const std::function<void(const AccessibleNode &)> &then = {}, std::function<bool()> close = {})
    {
        SCOPED_TRACE(what);
        ASSERT_TRUE(open()) << windows().toStdString() << desktop.output().toStdString();
        const auto top = otherWindow();
        ASSERT_TRUE(top) << windows().toStdString() << desktop.output().toStdString();
        const Audit found = audit(readAll(), top->path);
        EXPECT_EQ(found.nameless.join(u'\n').toStdString(), "");
        EXPECT_EQ(found.checked.join(u'\n').toStdString(), "");
        if (then)
            ASSERT_NO_FATAL_FAILURE(then(*top));
        if (!close)
            close = [&] { return desktop.keys(u"Escape"_s, top->name); };
        ASSERT_TRUE(close());
        ASSERT_TRUE(waitUntil(
            [&] {
                const auto nodes = desktop.read(shown);
                return nodes && std::none_of(nodes->cbegin(), nodes->cend(), [&](const AccessibleNode &node) {
                           return node.depth == 1 && node.has(u"showing"_s) && node.name == top->name;
                       });
            },
            30000))
            << windows().toStdString();
    }

    // A desktop's tray on the desktop's session bus, where the program's item registers.
    void startTray()
    {
        tray = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(desktop.bus().sessionAddress(), trayConnection));
        ASSERT_TRUE(tray->registerObject(u"/StatusNotifierWatcher"_s, &watcher,
                                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                             | QDBusConnection::ExportAllSignals));
        ASSERT_TRUE(tray->registerService(u"org.kde.StatusNotifierWatcher"_s));
    }

    // Clicks the program's tray item, as the tray does.
    bool clickTrayItem()
    {
        if (!waitUntil([&] { return !watcher.items.isEmpty(); }, 60000))
            return false;
        QDBusMessage activate = QDBusMessage::createMethodCall(watcher.items.first(), u"/StatusNotifierItem"_s,
                                                               u"org.kde.StatusNotifierItem"_s, u"Activate"_s);
        activate << 700 << 10;
        return tray->call(activate, QDBus::BlockWithGui, 20000).type() == QDBusMessage::ReplyMessage;
    }

    const QString email = u"reader@example.com"_s;
    const QString trayConnection = u"kivo-test-audit-tray"_s;
    std::unique_ptr<QDBusConnection> tray;
    StatusNotifierWatcher watcher;
};

struct SectionCase
{
    ShellSection section;
    // Objects heard by these roles and names, a trailing "*" for "selected".
    QStringList present;
    // Tab stops that come in this order.
    QStringList order;
};

const SectionCase sectionCases[] = {
    {ShellSection::home,
     {u"page tab list 'Period'"_s, u"page tab '7 days'*"_s, u"push button 'Refresh'"_s, u"push button 'Settings'"_s},
     {}},
    {ShellSection::ads,
     {u"page tab '7 days'*"_s, u"page tab 'All 8'*"_s, u"page tab 'Sort by spend'*"_s},
     {u"Review"_s, u"All 8"_s, u"Search campaigns"_s, u"Sort by spend"_s}},
    {ShellSection::sales, {u"page tab '7 days'*"_s}, {}},
    {ShellSection::insights, {}, {}},
    {ShellSection::connections, {}, {u"Manage"_s, u"Manage connections on kivo.localhost"_s}},
    {ShellSection::openIn,
     {u"push button 'Add workspace'"_s, u"push button 'Go back'"_s, u"push button 'Go forward'"_s},
     {u"Add workspace"_s, u"Reload page"_s, u"Website address"_s}},
    {ShellSection::alerts, {}, {}},
    {ShellSection::ask, {}, {}},
    {ShellSection::brain,
     {u"page tab 'All'*"_s, u"page tab 'Everything'*"_s, u"page tab 'Changes'*"_s},
     {u"Everything"_s, u"All calls"_s, u"Find a campaign"_s}},
};

// A third of the sections for each run of the program.
class ScreenReaderSectionsTest : public ScreenReaderAuditTest, public ::testing::WithParamInterface<int>
{
};

// Each section read whole: every object reached has a name, and the Parts' names are
// there; what is chosen is a selected tab or list item, never checked; Tab goes through the
// section in the screen's order and reaches its controls.
TEST_P(ScreenReaderSectionsTest, EachSectionIsNamedSelectedAndTabbedInTheScreensOrder)
{
    ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    for (int index = GetParam() * 3; index < GetParam() * 3 + 3; ++index) {
        const SectionCase &c = sectionCases[index];
        const QString title = sectionTitle(c.section);
        SCOPED_TRACE(title.toStdString());
        goTo(c.section);
        // Read until the section shows what it loads.
        QList<AccessibleNode> nodes;
        QStringList heard;
        waitUntil([&] {
            nodes = readAll();
            heard.clear();
            for (const AccessibleNode &node : std::as_const(nodes)) {
                if (node.has(u"showing"_s))
                    heard << describe(node) + (node.has(u"selected"_s) ? u"*"_s : QString());
            }
            return std::all_of(c.present.cbegin(), c.present.cend(),
                               [&](const QString &wanted) { return heard.contains(wanted); });
        });
        for (const QString &wanted : c.present)
            EXPECT_TRUE(heard.contains(wanted)) << wanted.toStdString() << " in\n" << heard.join(u'\n').toStdString();
        const Audit found = audit(nodes, application + u" > frame '"_s + window + u'\'');
        EXPECT_EQ(found.nameless.join(u'\n').toStdString(), "");
        EXPECT_EQ(found.checked.join(u'\n').toStdString(), "");

        QStringList backwards;
        const QList<AccessibleNode> stops = tabStops(backwards);
        QStringList names;
        QStringList placed;
        for (const AccessibleNode &stop : stops) {
            names << stop.name;
            const QRect &r = stop.extents;
            placed << u"%1 at %2,%3 %4×%5"_s.arg(stop.path).arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        }
        for (const AccessibleNode &stop : stops)
            EXPECT_FALSE(stop.name.isEmpty()) << stop.path.toStdString();
        EXPECT_EQ(backwards.join(u'\n').toStdString(), "") << placed.join(u'\n').toStdString();
        qsizetype at = -1;
        for (const QString &name : c.order) {
            const qsizetype next = names.indexOf(name, at + 1);
            EXPECT_GT(next, at) << name.toStdString() << " in " << names.join(u" | "_s).toStdString();
            at = std::max(at, next);
        }
    }
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ThreeByThree, ScreenReaderSectionsTest, ::testing::Values(0, 1, 2));

// The Settings sheet and a campaign's sheet: every object reached has a name.
TEST_F(ScreenReaderAuditTest, TheSheetsNameEveryObject)
{
    ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    const auto campaign = [&] {
        goTo(ShellSection::ads);
        const auto row = waitFor([](const AccessibleNode &node) {
            return node.role == u"push button"_s && node.description == u"Shows this campaign's numbers"_s;
        });
        return row && desktop.reader().press(*row);
    };
    ASSERT_NO_FATAL_FAILURE(auditWhatOpens("Settings", [&] { return desktop.keys(u"ctrl+comma"_s, window); }));
    ASSERT_NO_FATAL_FAILURE(auditWhatOpens("a campaign's sheet", campaign));
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

// The add-workspace dialog and the tray's panel: every object reached has a name.
TEST_F(ScreenReaderAuditTest, TheAddWorkspaceDialogAndTheTrayPanelNameEveryObject)
{
    ASSERT_NO_FATAL_FAILURE(startTray());
    ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    const auto addWorkspace = [&] {
        goTo(ShellSection::openIn);
        // By the keyboard: the dialog runs a loop of its own until it closes.
        const auto add = waitFor([](const AccessibleNode &node) {
            return node.name == u"Add workspace"_s && node.role == u"push button"_s;
        });
        return add && desktop.reader().grabFocus(*add) && desktop.keys(u"space"_s, window);
    };
    ASSERT_NO_FATAL_FAILURE(auditWhatOpens("the add-workspace dialog", addWorkspace));
    // The tray closes its panel as it opened it.
    ASSERT_NO_FATAL_FAILURE(auditWhatOpens(
        "the tray's panel", [&] { return clickTrayItem(); }, {}, [&] { return clickTrayItem(); }));
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

// The palette names every object. The focus stays in its query; Up and Down tell the
// screen reader which row is now current, and it reads that row as selected.
TEST_F(ScreenReaderAuditTest, ThePaletteNamesEveryObjectAndItsArrowsAreHeard)
{
    ASSERT_NO_FATAL_FAILURE(launchSignedIn());
    const auto arrows = [&](const AccessibleNode &palette) {
        QStringList heard;
        for (const QString &key : {u"Down"_s, u"Down"_s, u"Up"_s}) {
            desktop.reader().forget();
            ASSERT_TRUE(desktop.keys(key, palette.name));
            std::optional<AccessibleNode> current;
            waitUntil(
                [&] {
                    for (const AccessibleEvent &event : desktop.reader().events()) {
                        if (event.kind == u"object:state-changed:focused"_s && event.detail1 == 1)
                            current = desktop.reader().node(event.service, event.object);
                        else if (event.kind == u"object:active-descendant-changed"_s)
                            current = desktop.reader().node(event.otherService, event.otherObject);
                    }
                    return current && current->role == u"list item"_s;
                },
                20000);
            ASSERT_TRUE(current) << key.toStdString();
            EXPECT_EQ(current->role.toStdString(), "list item") << current->path.toStdString();
            EXPECT_TRUE(current->has(u"selected"_s)) << current->states.join(u',').toStdString();
            heard << current->name;
        }
        EXPECT_NE(heard[0].toStdString(), heard[1].toStdString());
        EXPECT_EQ(heard[0].toStdString(), heard[2].toStdString());
    };
    ASSERT_NO_FATAL_FAILURE(auditWhatOpens(
        "the palette", [&] { return desktop.keys(u"ctrl+k"_s, window); }, arrows));
    EXPECT_TRUE(desktop.running()) << desktop.output().toStdString();
}

} // namespace
