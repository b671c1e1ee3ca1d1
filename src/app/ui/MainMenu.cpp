#include "app/ui/MainMenu.h"

#include "kit/LocalizedText.h"
#include "platform/Preferences.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWebEnginePage>
#include <QWebEngineView>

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

} // namespace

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
    QMenu *app = addMenu(localizedText(QStringLiteral("Kivo Ads")));
    connect(addItem(app, localizedText(QStringLiteral("Open Kivo Ads")), Qt::Key_0), &QAction::triggered, this,
            &MainMenu::openWindowRequested);
    // The origin's host is not a sentence: not localized.
    connect(addItem(app, QStringLiteral("Kivo Ads · ") + Preferences::websiteURL().host(), noKey), &QAction::triggered,
            this, &MainMenu::openWebsiteRequested);
    app->addSeparator();
    QAction *quit = addItem(app, localizedText(QStringLiteral("Quit Kivo Ads")), Qt::Key_Q);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &MainMenu::quitRequested);

    QMenu *edit = addMenu(localizedText(QStringLiteral("Edit")));
    connect(addItem(edit, localizedText(QStringLiteral("Copy")), Qt::Key_C), &QAction::triggered, this,
            [] { editFocused(EditCommand::copy); });
    connect(addItem(edit, localizedText(QStringLiteral("Paste")), Qt::Key_V), &QAction::triggered, this,
            [] { editFocused(EditCommand::paste); });
    connect(addItem(edit, localizedText(QStringLiteral("Select All")), Qt::Key_A), &QAction::triggered, this,
            [] { editFocused(EditCommand::selectAll); });

    QMenu *go = addMenu(localizedText(QStringLiteral("Go")));
    for (int index = 0; index < sectionTitles.size(); ++index) {
        // Only nine digits: Ctrl+1 to Ctrl+9.
        const int key = index < 9 ? Qt::Key_1 + index : noKey;
        QAction *item = addItem(go, sectionTitles.at(index), key);
        item->setData(index);
        connect(item, &QAction::triggered, this, [this, index] { Q_EMIT sectionRequested(index); });
    }
    go->addSeparator();
    connect(addItem(go, localizedText(QStringLiteral("Jump to…")), Qt::Key_K), &QAction::triggered, this,
            &MainMenu::quickSwitcherRequested);

    QMenu *window = addMenu(localizedText(QStringLiteral("Window")));
    connect(addItem(window, localizedText(QStringLiteral("Close")), Qt::Key_W), &QAction::triggered, this, [] {
        if (QWidget *active = QApplication::activeWindow())
            active->close();
    });
}

} // namespace kivo
