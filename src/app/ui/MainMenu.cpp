#include "app/ui/MainMenu.h"

#include "kit/LocalizedText.h"
#include "kit/ui/ControlText.h"
#include "platform/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

namespace {

constexpr int noKey = 0;

QAction *addItem(QMenu *menu, const QString &title, int key)
{
    QAction *action = menu->addAction(title);
    if (key != noKey)
        action->setShortcut(QKeySequence(Qt::CTRL | key));
    return action;
}

QWebEngineView *webViewAround(QWidget *widget)
{
    // The page's focus sits in a render widget inside the view.
    for (; widget; widget = widget->parentWidget()) {
        if (auto *view = qobject_cast<QWebEngineView *>(widget))
            return view;
    }
    return nullptr;
}

// The title with its letter marked for Alt: the first one, in either case; a title
// without that letter (in another language) has none.
QString withMnemonic(const QString &text, QChar letter)
{
    QString title = controlText(text);
    const qsizetype at = title.indexOf(letter, 0, Qt::CaseInsensitive);
    if (at >= 0)
        title.insert(at, QLatin1Char('&'));
    return title;
}

// A sheet is a window of its own, so the window's menu keys would not reach it: each
// sheet of the menu's window takes the keyed items too as it shows, as a sheet does
// under the application's menu. The items still act on the application and the active
// window, that is, the sheet.
class SheetKeys : public QObject
{
public:
    explicit SheetKeys(MainMenu *menu) : QObject(menu), m_menu(menu) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *owner = m_menu->window();
        if (!widget->isWindow() || widget == owner || owner == m_menu || qobject_cast<QMenu *>(widget)
            || !widget->parentWidget() || widget->parentWidget()->window() != owner)
            return false;
        for (QAction *action : m_menu->keyedActions()) {
            if (!widget->actions().contains(action))
                widget->addAction(action);
        }
        return false;
    }

private:
    MainMenu *m_menu;
};

} // namespace

QList<QAction *> MainMenu::keyedActions() const
{
    QList<QAction *> keyed;
    for (const QAction *top : actions()) {
        if (!top->menu())
            continue;
        for (QAction *action : top->menu()->actions()) {
            if (!action->shortcut().isEmpty())
                keyed.append(action);
        }
    }
    return keyed;
}

void MainMenu::editFocused(EditCommand command)
{
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return;
    if (QWebEngineView *view = webViewAround(focused)) {
        const auto action = command == EditCommand::copy    ? QWebEnginePage::Copy
                            : command == EditCommand::paste ? QWebEnginePage::Paste
                                                            : QWebEnginePage::SelectAll;
        view->triggerPageAction(action);
        return;
    }
    const char *slot = command == EditCommand::copy ? "copy" : command == EditCommand::paste ? "paste" : "selectAll";
    // Widgets without the slot (a plain label) have nothing to do.
    if (focused->metaObject()->indexOfMethod(QByteArray(slot).append("()").constData()) >= 0)
        QMetaObject::invokeMethod(focused, slot);
}

MainMenu::MainMenu(const QStringList &sectionTitles, QWidget *parent) : QMenuBar(parent)
{
    QMenu *app = addMenu(withMnemonic(localizedText(u"Kivo Ads"_s), QLatin1Char('K')));
    connect(addItem(app, localizedText(u"Open Kivo Ads"_s), Qt::Key_0), &QAction::triggered, this,
            &MainMenu::openWindowRequested);
    // The origin's host is not a sentence: not localized.
    connect(addItem(app, u"Kivo Ads · "_s + Preferences::websiteURL().host(), noKey), &QAction::triggered, this,
            &MainMenu::openWebsiteRequested);
    app->addSeparator();
    QAction *quit = addItem(app, localizedText(u"Quit Kivo Ads"_s), Qt::Key_Q);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &MainMenu::quitRequested);

    QMenu *edit = addMenu(withMnemonic(localizedText(u"Edit"_s), QLatin1Char('E')));
    connect(addItem(edit, localizedText(u"Copy"_s), Qt::Key_C), &QAction::triggered, this,
            [] { editFocused(EditCommand::copy); });
    connect(addItem(edit, localizedText(u"Paste"_s), Qt::Key_V), &QAction::triggered, this,
            [] { editFocused(EditCommand::paste); });
    connect(addItem(edit, localizedText(u"Select All"_s), Qt::Key_A), &QAction::triggered, this,
            [] { editFocused(EditCommand::selectAll); });

    QMenu *go = addMenu(withMnemonic(localizedText(u"Go"_s), QLatin1Char('G')));
    for (int index = 0; index < sectionTitles.size(); ++index) {
        // Only nine digits: Ctrl+1 to Ctrl+9.
        const int key = index < 9 ? Qt::Key_1 + index : noKey;
        QAction *item = addItem(go, sectionTitles.at(index), key);
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, index] { Q_EMIT sectionRequested(index); });
    }
    go->addSeparator();
    connect(addItem(go, localizedText(u"Jump to…"_s), Qt::Key_K), &QAction::triggered, this,
            &MainMenu::quickSwitcherRequested);

    QMenu *window = addMenu(withMnemonic(localizedText(u"Window"_s), QLatin1Char('W')));
    connect(addItem(window, localizedText(u"Close"_s), Qt::Key_W), &QAction::triggered, this, [] {
        if (QWidget *active = QApplication::activeWindow())
            active->close();
    });

    // F10 opens the first menu, as on the other desktop applications here.
    auto *firstMenu = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(firstMenu, &QShortcut::activated, this, [this] { setActiveAction(actions().constFirst()); });
    new SheetKeys(this);
}

} // namespace kivo
