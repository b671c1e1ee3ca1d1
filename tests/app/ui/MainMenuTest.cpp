/*
 * Checks the application's menu bar in two settings. The first fixture holds the bar without a
 * window, records its signals as words in a list and triggers items directly, which covers titles,
 * shortcuts, signals and the effect on the focused field. The second puts the bar in a main window
 * and types real keys, to show that the menus open from the keyboard and that shortcuts still work
 * from a dialog above the window.
 */
#include "app/ui/MainMenu.h"

#include "support/WindowKeys.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

using namespace kivo;

namespace {

// The order matters: the section at position i is expected to have the shortcut Ctrl+(i + 1) and
// the tag i, so "Home" is Ctrl+1 with tag 0.
const QStringList sections = {
    u"Home"_s,     u"Ads"_s,    u"Sales"_s,       u"Insights"_s, u"Connections"_s,
    u"Open in…"_s, u"Alerts"_s, u"Ask Kivo AI"_s, u"Brain"_s,
};

struct Item
{
    QString title;
    QString shortcut; // native text, "" for none
};

class MainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        bar = std::make_unique<MainMenu>(sections);
        MainMenu *menu = bar.get();
        QObject::connect(menu, &MainMenu::openWindowRequested, [this] { calls << u"open"_s; });
        QObject::connect(menu, &MainMenu::openWebsiteRequested, [this] { calls << u"website"_s; });
        QObject::connect(menu, &MainMenu::quitRequested, [this] { calls << u"quit"_s; });
        // The tag is written into the word, so the list shows which section was asked for as well
        // as the order of the calls.
        QObject::connect(menu, &MainMenu::sectionRequested, [this](int tag) { calls << u"go %1"_s.arg(tag); });
        QObject::connect(menu, &MainMenu::quickSwitcherRequested, [this] { calls << u"jump"_s; });
    }

    // The index is the position in the bar: 0 for the application's menu, 1 for Edit, 2 for Go and
    // 3 for Window.
    QMenu *menu(int index) const { return bar->actions().at(index)->menu(); }

    // The items of a menu, separators as "-".
    static QList<Item> items(const QMenu *menu)
    {
        QList<Item> found;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                found.append({u"-"_s, {}});
            else
                found.append({action->text(), action->shortcut().toString(QKeySequence::NativeText)});
        }
        return found;
    }

    // Finds an item by its exact text and returns null if there is none. Titles are looked up
    // within one menu.
    QAction *item(int menuIndex, const QString &title) const
    {
        for (QAction *action : menu(menuIndex)->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }

    QStringList calls;
    std::unique_ptr<MainMenu> bar;
};

void expectItems(const QList<Item> &actual, const QList<Item> &expected)
{
    // The sizes are checked first because the loop reads both lists by the same index. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual.at(i).title, expected.at(i).title) << "item " << i;
        EXPECT_EQ(actual.at(i).shortcut, expected.at(i).shortcut) << "item " << i;
    }
}

TEST_F(MainMenuTest, FourMenusInOrderWithTheirItemsAndKeys)
{
    ASSERT_EQ(bar->actions().size(), 4);
    QStringList titles;
    for (const QAction *action : bar->actions())
        titles << action->text();
    // The letter after each ampersand is the one that opens the menu together with Alt.
    EXPECT_EQ(titles, (QStringList{u"&Kivo Ads"_s, u"&Edit"_s, u"&Go"_s, u"&Window"_s}));

    expectItems(items(menu(0)), {{u"Open Kivo Ads"_s, u"Ctrl+0"_s},
                                 {u"Kivo Ads · kivo.localhost"_s, {}},
                                 {u"-"_s, {}},
                                 {u"Quit Kivo Ads"_s, u"Ctrl+Q"_s}});
    expectItems(items(menu(1)), {{u"Copy"_s, u"Ctrl+C"_s}, {u"Paste"_s, u"Ctrl+V"_s}, {u"Select All"_s, u"Ctrl+A"_s}});
    // Built from the same list the menu was made from, so a new section needs no change here as
    // long as its number is a single digit.
    QList<Item> go;
    for (int i = 0; i < sections.size(); ++i)
        go.append({sections.at(i), u"Ctrl+%1"_s.arg(i + 1)});
    go.append({u"-"_s, {}});
    go.append({u"Jump to…"_s, u"Ctrl+K"_s});
    expectItems(items(menu(2)), go);
    expectItems(items(menu(3)), {{u"Close"_s, u"Ctrl+W"_s}});
}

TEST_F(MainMenuTest, ItemsEmitTheirSignalsAndGoItemsCarryTheirTags)
{
    item(0, u"Open Kivo Ads"_s)->trigger();
    item(0, u"Kivo Ads · kivo.localhost"_s)->trigger();
    item(0, u"Quit Kivo Ads"_s)->trigger();
    item(2, u"Jump to…"_s)->trigger();
    for (int i = 0; i < sections.size(); ++i) {
        QAction *goItem = item(2, sections.at(i));
        ASSERT_NE(goItem, nullptr);
        EXPECT_EQ(goItem->data(), QVariant(i));
        goItem->trigger();
    }
    // The calls are compared as one list, so a signal that is missing, sent twice or out of order
    // fails the test.
    QStringList expected{u"open"_s, u"website"_s, u"quit"_s, u"jump"_s};
    for (int i = 0; i < 9; ++i)
        expected << u"go %1"_s.arg(i);
    EXPECT_EQ(calls, expected);
}

TEST_F(MainMenuTest, EditItemsActOnTheFocusedFieldAndCloseOnTheActiveWindow)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new QLineEdit(u"Northwind"_s);
    layout->addWidget(field);
    window.show();
    window.activateWindow();
    // activateWindow() only asks the window system, which may answer late or not at all. Setting
    // the active window in Qt as well lets the field take the focus at once.
    QApplication::setActiveWindow(&window);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    // Starts with nothing selected, so the selection seen next can only come from the menu item.
    field->deselect();
    item(1, u"Select All"_s)->trigger();
    EXPECT_EQ(field->selectedText(), u"Northwind"_s);
    item(1, u"Copy"_s)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"Northwind"_s);
    field->setText(u"A "_s);
    // Leaves the cursor at the end with nothing selected, so Paste adds to "A " and replaces none
    // of it.
    field->end(false);
    item(1, u"Paste"_s)->trigger();
    EXPECT_EQ(field->text(), u"A Northwind"_s);

    item(3, u"Close"_s)->trigger();
    EXPECT_FALSE(window.isVisible());
    // Edit items and Close do their work on the widgets themselves; none of the recorded signals
    // is sent.
    EXPECT_TRUE(calls.isEmpty());
}

// The menu as the window's menu bar, as the window controller places it.
class MainMenuKeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        menu = new MainMenu(sections);
        // The window takes ownership of the menu bar, so the fixture keeps a plain pointer to it.
        window.setMenuBar(menu);
        window.setCentralWidget(new QWidget);
        QObject::connect(menu, &MainMenu::quitRequested, [this] { ++quits; });
        // Shortcuts and Alt letters are delivered only to an active window.
        ASSERT_TRUE(test::activate(&window));
    }

    QMenu *menuAt(int index) const { return menu->actions().at(index)->menu(); }

    QMainWindow window;
    MainMenu *menu = nullptr;
    int quits = 0;
};

TEST_F(MainMenuKeysTest, AltWithAMenusLetterOrF10OpensIt)
{
    const struct
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        int menu;
    } cases[] = {
        {Qt::Key_K, Qt::AltModifier, 0}, {Qt::Key_E, Qt::AltModifier, 1},  {Qt::Key_G, Qt::AltModifier, 2},
        {Qt::Key_W, Qt::AltModifier, 3}, {Qt::Key_F10, Qt::NoModifier, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(menuAt(c.menu)->title().toStdString());
        test::typeKey(&window, c.key, c.modifiers);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), menuAt(c.menu));
        // An open popup takes the keyboard, so it is closed before the next key is typed, even
        // when it was the wrong menu.
        if (QWidget *open = QApplication::activePopupWidget())
            open->close();
        QApplication::processEvents();
        ASSERT_TRUE(test::activate(&window));
    }
}

// A campaign's sheet is a window of its own over the desktop window.
TEST_F(MainMenuKeysTest, QuitAndCloseWorkWhileASheetHasTheFocus)
{
    // A dialog with a parent is still a window of its own, and the parent ends its life together
    // with the main window's.
    auto *sheet = new QDialog(window.centralWidget());
    // Set before the dialog is shown, because a change of modality takes effect only at the next
    // showing.
    sheet->setWindowModality(Qt::WindowModal);
    auto *field = new QLineEdit(sheet);
    ASSERT_TRUE(test::activate(sheet));
    field->setFocus();

    test::typeKey(sheet, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(quits, 1);
    // Close acts on the key window: the sheet, not the window under it.
    test::typeKey(sheet, Qt::Key_W, Qt::ControlModifier);
    // Closing hides the dialog without deleting it, so the pointer can still be asked here.
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(window.isVisible());
}

} // namespace
