/*
 * Shows the connections store inside the section frame. A change in the store or a minute tick
 * runs redraw(), which passes the snapshot and status to the state view, along with a callback
 * that fills the content. Both Retry signals ask the shell to reload, and addresses from the
 * content pass through open() before they reach the opener.
 */
#include "alerts/ui/ConnectionsScreen.h"

#include "alerts/ui/ConnectionsContent.h"
#include "kit/LocalizedText.h"
#include "kit/ui/ScreenStateView.h"
#include "platform/UrlOpener.h"
#include "session/DesktopRuntime.h"
#include "shell/ui/SectionScreen.h"
#include "shell/ui/SectionView.h"

#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace kivo {

ConnectionsScreen::ConnectionsScreen(SectionHost &shell, ScreenStore<ConnectionsScreenData> &store, UrlOpener &opener,
                                     QWidget *parent)
    : QWidget(parent), m_shell(shell), m_store(store), m_opener(opener)
{
    m_frame = new SectionView(
        shell,
        [this] {
            m_content = new ConnectionsContent;
            connect(m_content, &ConnectionsContent::retryRequested, this, [this] { m_shell.reload(true); });
            connect(m_content, &ConnectionsContent::openRequested, this, &ConnectionsScreen::open);
            m_state = new ScreenStateView(localizedText(u"Couldn't load your connections"_s), m_content);
            SectionScreen::useClockOf(m_shell, *m_state);
            connect(m_state, &ScreenStateView::retryRequested, this, [this] { m_shell.reload(true); });
            // The store may already hold a snapshot, and its changed signal won't repeat for a
            // view built later. Both m_content and m_state must be set by now, as redraw() uses
            // them.
            redraw();
            return m_state;
        },
        false, this);
    m_frame->follow(store);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    connect(&m_store, &ScreenStoreBase::changed, this, &ConnectionsScreen::redraw);
    // The cards' ages follow the clock between reads.
    connect(m_frame, &SectionView::minuteTicked, this, &ConnectionsScreen::redraw);
}

QWidget *ConnectionsScreen::make(SectionHost &shell)
{
    auto *store = shell.screenStore<ConnectionsScreenData>(ShellSection::connections);
    // Gives null when the shell has no store for this section, so the caller must check.
    return store ? new ConnectionsScreen(shell, *store, shell.seams().urlOpener) : nullptr;
}

void ConnectionsScreen::redraw()
{
    // Null until the frame asks for its content; a signal before that has nothing to draw.
    if (!m_state)
        return;
    m_state->setState(m_store.snapshot(), m_store.status(), [this](const ConnectionsScreenData &data) {
        // Works on a copy so the stored snapshot stays as it was read. Only the view is worked out
        // again for the current time; if it comes out the same, setData() keeps its rows.
        ConnectionsScreenData shown = data;
        shown.view = data.viewAt(m_shell.clock().now());
        m_content->setData(shown);
    });
}

void ConnectionsScreen::open(const QUrl &url)
{
    // An address that fails the check is dropped without a message.
    if (DesktopRuntime::isPelorin(url))
        m_opener.open(url);
}

} // namespace kivo
