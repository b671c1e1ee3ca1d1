/*
 * Connects the Home body to its store and to the shell. buildBody makes the content and gives it
 * the store's present state, refresh passes on later states, and each minute tick has the content
 * reword its ages by the shell's clock. Retry and goals requests from the content go to the shell.
 */
#include "home/ui/HomeScreen.h"

#include "home/ui/HomeContent.h"
#include "platform/UrlOpener.h"
#include "session/KivoWeb.h"
#include "shell/SectionHost.h"
#include "shell/ui/SectionView.h"

namespace kivo {

HomeScreen::HomeScreen(SectionHost &shell, ScreenStore<HomeSnapshot> &store, QWidget *parent)
    : SectionScreen(shell, store, parent), m_store(store)
{
    start();
    connect(frame(), &SectionView::minuteTicked, this, [this] {
        // A tick can come while there is no body yet, hence the check here and in refresh.
        if (m_content)
            m_content->retime(m_shell.clock().now());
    });
}

QWidget *HomeScreen::buildBody()
{
    m_content = new HomeContent;
    useClockOf(m_shell, *m_content->stateView());
    connect(m_content, &HomeContent::retryRequested, this, [this] { m_shell.reload(true); });
    connect(m_content, &HomeContent::openGoalsRequested, this,
            [this] { m_shell.seams().urlOpener.open(KivoWeb::goals()); });
    // Fills the new body at once instead of leaving it blank until the next refresh.
    m_content->setState(m_store.snapshot(), m_store.status());
    return m_content;
}

void HomeScreen::refresh()
{
    if (m_content)
        m_content->setState(m_store.snapshot(), m_store.status());
}

} // namespace kivo
