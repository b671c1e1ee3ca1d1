#pragma once

#include "alerts/ConnectionsScreenData.h"
#include "shell/SectionHost.h"

#include <QWidget>

namespace kivo {

class ConnectionsContent;
class SectionView;
class ScreenStateView;
class UrlOpener;

// The Connections section: the store's snapshot inside the section frame, with its load
// states; every Retry is a forced reload of the section. Holds no state of its own.
class ConnectionsScreen : public QWidget
{
    Q_OBJECT

public:
    ConnectionsScreen(SectionHost &shell, ScreenStore<ConnectionsScreenData> &store, UrlOpener &opener,
                      QWidget *parent = nullptr);

    // For the window's screen table: the screen over the shell's Connections store,
    // opening addresses in the default browser.
    static QWidget *make(SectionHost &shell);

    // Null until the section's gate lets the content through.
    ScreenStateView *stateView() const { return m_state; }
    ConnectionsContent *content() const { return m_content; }

private:
    void redraw();
    void open(const QUrl &url);

    SectionHost &m_shell;
    ScreenStore<ConnectionsScreenData> &m_store;
    UrlOpener &m_opener;
    SectionView *m_frame;
    ScreenStateView *m_state = nullptr;
    ConnectionsContent *m_content = nullptr;
};

} // namespace kivo
