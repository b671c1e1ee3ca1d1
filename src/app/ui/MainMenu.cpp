#include "app/ui/MainMenu.h"

#include "kit/LocalizedText.h"
#include "platform/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace kivo::MainMenu {

namespace {

constexpr int noKey = 0;

QAction *addItem(QMenu *menu, const QString &title, int key, std::function<void()> handler)
{
    QAction *action = menu->addAction(title);
    if (key != noKey)
        action->setShortcut(QKeySequence(Qt::CTRL | key));
    QObject::connect(action, &QAction::triggered, action, std::move(handler));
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

} // namespace

void editFocused(EditCommand command)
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

QMenuBar *build(const Handlers &handlers, const QStringList &sectionTitles, QWidget *parent)
{
    auto *bar = new QMenuBar(parent);

    QMenu *app = bar->addMenu(localizedText(QStringLiteral("Kivo Ads")));
    addItem(app, localizedText(QStringLiteral("Open Kivo Ads")), Qt::Key_0, handlers.openWindow);
    // The origin's host is not a sentence: not localized.
    addItem(app, QStringLiteral("Kivo Ads · ") + Preferences::websiteURL().host(), noKey, handlers.openWebsite);
    app->addSeparator();
    QAction *quit = addItem(app, localizedText(QStringLiteral("Quit Kivo Ads")), Qt::Key_Q, handlers.quit);
    quit->setMenuRole(QAction::QuitRole);

    QMenu *edit = bar->addMenu(localizedText(QStringLiteral("Edit")));
    addItem(edit, localizedText(QStringLiteral("Copy")), Qt::Key_C, [] { editFocused(EditCommand::copy); });
    addItem(edit, localizedText(QStringLiteral("Paste")), Qt::Key_V, [] { editFocused(EditCommand::paste); });
    addItem(edit, localizedText(QStringLiteral("Select All")), Qt::Key_A, [] { editFocused(EditCommand::selectAll); });

    QMenu *go = bar->addMenu(localizedText(QStringLiteral("Go")));
    for (int index = 0; index < sectionTitles.size(); ++index) {
        // Only nine digits: Ctrl+1 to Ctrl+9.
        const int key = index < 9 ? Qt::Key_1 + index : noKey;
        QAction *item = addItem(go, sectionTitles.at(index), key, [goTo = handlers.goToSection, index] { goTo(index); });
        item->setData(index);
    }
    go->addSeparator();
    addItem(go, localizedText(QStringLiteral("Jump to…")), Qt::Key_K, handlers.showQuickSwitcher);

    QMenu *window = bar->addMenu(localizedText(QStringLiteral("Window")));
    addItem(window, localizedText(QStringLiteral("Close")), Qt::Key_W, [] {
        if (QWidget *active = QApplication::activeWindow())
            active->close();
    });
    return bar;
}

} // namespace kivo::MainMenu
